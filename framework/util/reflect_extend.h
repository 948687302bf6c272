#pragma once
// Component types and their fields by name, over the component registry: a "script" is a
// registered component type, its "properties" are the serialisable fields it declares.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OrvoFramework {

class ReflectExtend {
 public:
  struct ScriptType {
    std::string name;
  };
  // What a field holds: "bool", "int", "float", "string", "Vector2", "Vector3", "Quaternion",
  // "Color", "SceneObject", "Transform", "Component", "Asset" (handles) or "List".
  struct PropertyInfo {
    std::string name;
    std::string kind;
  };

  // The registered component type named `scriptName`, or none.
  static std::optional<ScriptType> GetScript(std::string_view scriptName);
  // Every field the type declares, in declaration order (empty for a type that is not registered).
  static std::vector<PropertyInfo> GetScriptProperty(const ScriptType& type);
};

}  // namespace OrvoFramework
