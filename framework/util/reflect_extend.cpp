/*
 * Looks up component types by name in the registry and lists their fields. The listing creates a
 * temporary instance and runs its VisitFields with a visitor that notes names and kinds instead of
 * values. The result is therefore just what VisitFields reports, in its order: UIJumpTween yields
 * five "float" entries and one "bool", while its rect and timer do not appear.
 */
#include "framework/util/reflect_extend.h"

#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace OrvoFramework {
namespace {

// Lists the fields a component hands to it, without reading or changing them.
class PropertyLister : public platform::FieldVisitor {
 public:
  explicit PropertyLister(std::vector<ReflectExtend::PropertyInfo>& out) : _out(out) {}

  void Field(std::string_view name, bool&) override { Add(name, "bool"); }
  void Field(std::string_view name, int&) override { Add(name, "int"); }
  void Field(std::string_view name, float&) override { Add(name, "float"); }
  void Field(std::string_view name, std::string&) override { Add(name, "string"); }
  void Field(std::string_view name, platform::Vector2&) override { Add(name, "Vector2"); }
  void Field(std::string_view name, platform::Vector3&) override { Add(name, "Vector3"); }
  void Field(std::string_view name, platform::Quaternion&) override { Add(name, "Quaternion"); }
  void Field(std::string_view name, platform::Color&) override { Add(name, "Color"); }
  void Field(std::string_view name, const platform::RefSlot& ref) override {
    // There is no default case: a reference kind not named here adds no entry, so a new RefKind
    // needs its own case.
    switch (ref.kind) {
      case platform::RefKind::kSceneObject:
        Add(name, "SceneObject");
        break;
      case platform::RefKind::kTransform:
        Add(name, "Transform");
        break;
      case platform::RefKind::kComponent:
        Add(name, "Component");
        break;
      case platform::RefKind::kAsset:
        Add(name, "Asset");
        break;
    }
  }
  void List(std::string_view name, const platform::ListSlot&, const std::function<void(size_t)>&) override {
    Add(name, "List");  // the elements are not visited: an empty list has none anyway
  }

 private:
  // The name is copied into a string, so the entries stay valid after the probe is destroyed.
  void Add(std::string_view name, const char* kind) { _out.push_back({std::string(name), kind}); }
  // The caller's list, not owned; it must outlive the lister.
  std::vector<ReflectExtend::PropertyInfo>& _out;
};

}  // namespace

std::optional<ReflectExtend::ScriptType> ReflectExtend::GetScript(std::string_view scriptName) {
  if (!platform::ComponentRegistry::Has(scriptName)) return std::nullopt;
  // Carries only the name, which GetScriptProperty looks up again; a ScriptType built by hand from
  // an unregistered name gives an empty list there.
  return ScriptType{std::string(scriptName)};
}

std::vector<ReflectExtend::PropertyInfo> ReflectExtend::GetScriptProperty(const ScriptType& type) {
  std::vector<PropertyInfo> properties;
  // Lives only for this call. No lifecycle method is called on it here, so a VisitFields must not
  // count on OnStart or OnFrame having run.
  std::unique_ptr<platform::Component> probe = platform::ComponentRegistry::Create(type.name);
  if (!probe) return properties;
  PropertyLister lister(properties);
  probe->VisitFields(lister);
  return properties;
}

}  // namespace OrvoFramework
