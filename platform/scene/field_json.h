#pragma once
// Fields (fields.h) to and from JSON: the reader fills a component's fields from a template's
// component object, the writer turns them into JSON for copies and for the state probe.
//
// Values as written in JSON:
//   bool, int, float, string      JSON booleans, integers (or integral numbers), numbers, strings
//   Vector2 / Vector3             [x, y] / [x, y, z]  (a Vector3 also takes [x, y], z = 0)
//   Quaternion                    [x, y, z, w], or Euler degrees [x, y, z]
//   Color                         [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
//   lists                         arrays of the element form
//   handles                       what the reader's RefResolver understands (see template.h); null
//                                 is the empty handle

#include "platform/scene/fields.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Turns a handle's JSON value into its target. On failure returns nullptr and says why.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  virtual Object* Resolve(const nlohmann::json& value, const RefSlot& slot, std::string& error) = 0;
};

class JsonFieldReader : public FieldVisitor {
 public:
  // Reads from the JSON object `fields`; keys that are missing leave their field unchanged. Bad
  // values are logged as errors naming `file`, `where` and the key, and leave the field
  // unchanged. `refs` may be null when no handles are expected (they are then reported).
  JsonFieldReader(const nlohmann::json& fields, std::string file, std::string where, RefResolver* refs);
  ~JsonFieldReader() override;

  // Logs a warning for each key of the object that no field has read, except `ignored` ones.
  void ReportUnread(std::initializer_list<std::string_view> ignored);
  int errors() const { return _errors; }

  void Field(std::string_view name, bool& v) override;
  void Field(std::string_view name, int& v) override;
  void Field(std::string_view name, float& v) override;
  void Field(std::string_view name, std::string& v) override;
  void Field(std::string_view name, Vector2& v) override;
  void Field(std::string_view name, Vector3& v) override;
  void Field(std::string_view name, Quaternion& v) override;
  void Field(std::string_view name, Color& v) override;
  void Field(std::string_view name, const RefSlot& ref) override;
  void List(std::string_view name, const ListSlot& list, const std::function<void(size_t)>& element) override;

 private:
  const nlohmann::json* Find(std::string_view name);
  void Fail(std::string_view name, std::string_view why);

  const nlohmann::json& _fields;
  std::string _file;
  std::string _where;
  RefResolver* _refs;
  const nlohmann::json* _element = nullptr;  // the list element the next field reads
  std::vector<std::string> _read;
  int _errors = 0;
};

// Writes each field as out[name]; handles through `encodeRef` (target may be null).
class JsonFieldWriter : public FieldVisitor {
 public:
  using RefEncoder = std::function<nlohmann::json(const RefSlot&, Object* target)>;
  JsonFieldWriter(nlohmann::json& out, RefEncoder encodeRef);
  ~JsonFieldWriter() override;

  void Field(std::string_view name, bool& v) override;
  void Field(std::string_view name, int& v) override;
  void Field(std::string_view name, float& v) override;
  void Field(std::string_view name, std::string& v) override;
  void Field(std::string_view name, Vector2& v) override;
  void Field(std::string_view name, Vector3& v) override;
  void Field(std::string_view name, Quaternion& v) override;
  void Field(std::string_view name, Color& v) override;
  void Field(std::string_view name, const RefSlot& ref) override;
  void List(std::string_view name, const ListSlot& list, const std::function<void(size_t)>& element) override;

 private:
  nlohmann::json& Slot(std::string_view name);

  nlohmann::json& _out;
  RefEncoder _encodeRef;
  nlohmann::json* _element = nullptr;  // the list element the next field writes
};

// Names from the scene root down to `object`, joined by '/' ("[UI]/GamePanel/StartBtn").
std::string HierarchyPath(const SceneObject& object);

// The fields of a component as JSON for the state probe: scene objects and transforms as their
// hierarchy path, components as "path#Type", assets as their resource path (their name when
// made in code), empty handles as null.
nlohmann::json DumpFields(Component& component);

// Parses "#RRGGBB" / "#RRGGBBAA".
bool ParseHexColor(std::string_view text, Color& out);

}  // namespace platform
