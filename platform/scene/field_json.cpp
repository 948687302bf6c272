/*
 * Moves component fields into and out of JSON through the FieldVisitor interface. The reader looks
 * a field up by name, checks the JSON type and range, and assigns only a value that passed;
 * otherwise it counts and logs an error and goes on. The writer mirrors this by storing values
 * under the same names. In both classes List parks a pointer to the current element in _element,
 * and the next Find or Slot call takes it instead of looking up a name. ReportUnread depends on
 * the names Find has recorded, so it belongs after the fields have been visited.
 */
#include "platform/scene/field_json.h"

#include "platform/log/log.h"
#include "platform/res/asset.h"
#include "platform/scene/scene_object.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

using nlohmann::json;

namespace {

// A JSON number as a float; nullopt unless it is a number that stays finite once narrowed (1e39
// is a finite double but an infinite float, which the physics engines cannot take).
std::optional<float> FiniteFloat(const json& v) {
  if (!v.is_number()) return std::nullopt;
  const float f = v.get<float>();
  return std::isfinite(f) ? std::optional<float>(f) : std::nullopt;
}

// The size is checked before anything is written, so a caller can try one length and then another
// on the same buffer. A bad number further in leaves the earlier floats already written, which is
// why callers read into a scratch array and not into the field.
bool ReadFloats(const json& v, float* out, size_t count) {
  if (!v.is_array() || v.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    std::optional<float> f = FiniteFloat(v[i]);
    if (!f) return false;
    out[i] = *f;
  }
  return true;
}

// Gives 0 to 15, or -1 for a character that is not a hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Leaves `out` untouched unless the whole text is valid.
bool ParseHexColor(std::string_view text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  // Alpha starts at 255, so the six-digit form comes out opaque.
  int bytes[4] = {0, 0, 0, 255};
  // Digit pair i sits at 1 + 2i. With 7 characters i runs over 0, 1, 2; with 9 it also reaches 3,
  // the alpha. "#FF8000" gives 255, 128, 0 and keeps 255.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = hi * 16 + lo;
  }
  out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
  return true;
}

// ---- reader ----------------------------------------------------------------------------------

JsonFieldReader::JsonFieldReader(const json& fields, std::string file, std::string where, RefResolver* refs)
    : _fields(fields), _file(std::move(file)), _where(std::move(where)), _refs(refs) {}

JsonFieldReader::~JsonFieldReader() = default;

// Returns the JSON for the next field, or nullptr when the key is missing, which callers treat as
// "keep the current value".
const json* JsonFieldReader::Find(std::string_view name) {
  if (_element) {
    const json* e = _element;
    // Cleared on the first use, so one parked element feeds exactly one field. The name is not
    // looked up here; it serves only the error messages.
    _element = nullptr;
    return e;
  }
  if (!_fields.is_object()) return nullptr;
  auto it = _fields.find(name);
  if (it == _fields.end()) return nullptr;
  // Recorded before the value is checked, so a key with a bad value gets its error but no "no such
  // field" warning as well.
  _read.emplace_back(name);
  return &*it;
}

// Only logs and counts; the visit continues, so one pass can report several bad fields.
void JsonFieldReader::Fail(std::string_view name, std::string_view why) {
  ++_errors;
  log::Error(_file + ": " + _where + ", key \"" + std::string(name) + "\": " + std::string(why));
}

void JsonFieldReader::ReportUnread(std::initializer_list<std::string_view> ignored) {
  if (!_fields.is_object()) return;
  for (auto it = _fields.begin(); it != _fields.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(ignored.begin(), ignored.end(), key) != ignored.end()) continue;
    if (std::find(_read.begin(), _read.end(), key) != _read.end()) continue;
    log::Warning(_file + ": " + _where + ", key \"" + key + "\": no such field");
  }
}

void JsonFieldReader::Field(std::string_view name, bool& v) {
  const json* j = Find(name);
  if (!j) return;
  if (j->is_boolean())
    v = j->get<bool>();
  else
    Fail(name, "expected true or false");
}

// Enum fields also come through here as an int copy that is cast back afterwards, so a refused
// value leaves the enum as it was.
void JsonFieldReader::Field(std::string_view name, int& v) {
  const json* j = Find(name);
  if (!j) return;
  // Tested first because is_number_integer is also true for unsigned numbers, and a huge one would
  // wrap when read as int64_t. 3000000000 lands here, exceeds INT32_MAX and falls through to Fail.
  if (j->is_number_unsigned()) {
    if (j->get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)) {
      v = static_cast<int>(j->get<uint64_t>());
      return;
    }
  } else if (j->is_number_integer()) {
    const auto i = j->get<int64_t>();
    if (i >= INT32_MIN && i <= INT32_MAX) {
      v = static_cast<int>(i);
      return;
    }
  } else if (j->is_number_float()) {
    // Integral values written as floats are taken: 3.0 gives 3 and 1e3 gives 1000, while 3.5 fails
    // the trunc test.
    const double d = j->get<double>();
    // In range first: converting a double that no integer holds is undefined.
    if (d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d)) {
      v = static_cast<int>(d);
      return;
    }
  }
  Fail(name, "expected a whole number in the range of a 32-bit integer");
}

void JsonFieldReader::Field(std::string_view name, float& v) {
  const json* j = Find(name);
  if (!j) return;
  if (std::optional<float> f = FiniteFloat(*j))
    v = *f;
  else
    Fail(name, "expected a number within the range of a float");
}

void JsonFieldReader::Field(std::string_view name, std::string& v) {
  const json* j = Find(name);
  if (!j) return;
  if (j->is_string())
    v = j->get<std::string>();
  else
    Fail(name, "expected a string");
}

void JsonFieldReader::Field(std::string_view name, Vector2& v) {
  const json* j = Find(name);
  if (!j) return;
  float f[2];
  if (ReadFloats(*j, f, 2))
    v = {f[0], f[1]};
  else
    Fail(name, "expected [x, y] within the range of a float");
}

void JsonFieldReader::Field(std::string_view name, Vector3& v) {
  const json* j = Find(name);
  if (!j) return;
  float f[3] = {0, 0, 0};
  // An array of two fails the first call on its size, before f is written, so z is still 0 when
  // the second call fills x and y.
  if (ReadFloats(*j, f, 3) || ReadFloats(*j, f, 2))
    v = {f[0], f[1], f[2]};
  else
    Fail(name, "expected [x, y, z] within the range of a float");
}

// The array length picks the meaning: four numbers are a quaternion, three are Euler degrees.
void JsonFieldReader::Field(std::string_view name, Quaternion& v) {
  const json* j = Find(name);
  if (!j) return;
  float f[4];
  if (ReadFloats(*j, f, 4)) {
    Quaternion q{f[0], f[1], f[2], f[3]};
    const float length2 = Quaternion::Dot(q, q);  // infinite for parts near the float limit
    // A quaternion of almost no length has no usable direction to normalise. [0, 0, 0, 0] gets
    // here, fails the test and ends at Fail with the field unchanged; [0, 0, 0, 2] has squared
    // length 4 and is stored as [0, 0, 0, 1].
    if (length2 > 1e-12f && std::isfinite(length2)) {
      v = q.Normalized();
      return;
    }
  } else if (ReadFloats(*j, f, 3)) {
    v = Quaternion::Euler(f[0], f[1], f[2]);
    return;
  }
  Fail(name,
       "expected Euler degrees [x, y, z] or a non-zero quaternion [x, y, z, w], within the range of a float");
}

void JsonFieldReader::Field(std::string_view name, Color& v) {
  const json* j = Find(name);
  if (!j) return;
  // The last 1 is the alpha that a three-number array keeps.
  float f[4] = {0, 0, 0, 1};
  if (ReadFloats(*j, f, 4) || ReadFloats(*j, f, 3)) {
    v = {f[0], f[1], f[2], f[3]};
  } else if (Color c; j->is_string() && ParseHexColor(j->get_ref<const std::string&>(), c)) {
    v = c;
  } else {
    Fail(name, "expected [r, g, b, a] in 0..1 or \"#RRGGBB\" / \"#RRGGBBAA\"");
  }
}

void JsonFieldReader::Field(std::string_view name, const RefSlot& ref) {
  const json* j = Find(name);
  if (!j) return;
  // Handled before the resolver check, so a handle can be emptied even by a reader that has no
  // resolver.
  if (j->is_null()) {
    ref.set(nullptr);
    return;
  }
  if (!_refs) {
    Fail(name, "references cannot be resolved here");
    return;
  }
  std::string why;
  Object* target = _refs->Resolve(*j, ref, why);
  if (!target) {
    Fail(name, why.empty() ? "unresolvable reference " + j->dump() : why);
    return;
  }
  // The resolver may find an object of another type; set then refuses it and the handle keeps its
  // old target.
  if (!ref.set(target)) Fail(name, j->dump() + " is not of the field's type");
}

// The field's list takes the length of the JSON array, so surplus old elements are dropped. An
// element that fails to read keeps what it held after the resize, and the others are still read.
void JsonFieldReader::List(std::string_view name, const ListSlot& list,
                           const std::function<void(size_t)>& element) {
  const json* j = Find(name);
  if (!j) return;
  if (!j->is_array()) {
    Fail(name, "expected a list");
    return;
  }
  list.resize(j->size());
  for (size_t i = 0; i < j->size(); ++i) {
    _element = &(*j)[i];
    element(i);
    // Needed when element(i) visited no field: a pointer left here would be taken by the next
    // field outside the list.
    _element = nullptr;
  }
}

// ---- writer ----------------------------------------------------------------------------------

JsonFieldWriter::JsonFieldWriter(json& out, RefEncoder encodeRef)
    : _out(out), _encodeRef(std::move(encodeRef)) {
  // Keys can be set only on an object, so another kind of value is replaced. An existing object
  // keeps its other keys.
  if (!_out.is_object()) _out = json::object();
}

JsonFieldWriter::~JsonFieldWriter() = default;

// Gives the place to write: the parked list element once, otherwise the entry for the name, which
// is created if missing.
json& JsonFieldWriter::Slot(std::string_view name) {
  if (_element) {
    json* e = _element;
    _element = nullptr;
    return *e;
  }
  return _out[std::string(name)];
}

void JsonFieldWriter::Field(std::string_view name, bool& v) { Slot(name) = v; }
void JsonFieldWriter::Field(std::string_view name, int& v) { Slot(name) = v; }
// JSON holds the float as a double, which is exact, so reading it back gives the same float.
void JsonFieldWriter::Field(std::string_view name, float& v) { Slot(name) = v; }
void JsonFieldWriter::Field(std::string_view name, std::string& v) { Slot(name) = v; }
void JsonFieldWriter::Field(std::string_view name, Vector2& v) { Slot(name) = {v.x, v.y}; }
void JsonFieldWriter::Field(std::string_view name, Vector3& v) { Slot(name) = {v.x, v.y, v.z}; }
// Written with four numbers, so the reader does not take it for Euler degrees.
void JsonFieldWriter::Field(std::string_view name, Quaternion& v) { Slot(name) = {v.x, v.y, v.z, v.w}; }
void JsonFieldWriter::Field(std::string_view name, Color& v) { Slot(name) = {v.r, v.g, v.b, v.a}; }
void JsonFieldWriter::Field(std::string_view name, const RefSlot& ref) {
  Slot(name) = _encodeRef(ref, ref.get());
}

void JsonFieldWriter::List(std::string_view name, const ListSlot& list,
                           const std::function<void(size_t)>& element) {
  json& array = Slot(name);
  array = json::array();
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    // The placeholder must exist before its address is taken. push_back may move the array's
    // elements, so _element is valid only until the next one is added.
    array.push_back(nullptr);
    _element = &array.back();
    element(i);
    _element = nullptr;
  }
}

// ---- probe -----------------------------------------------------------------------------------

std::string HierarchyPath(const SceneObject& object) {
  std::string path = object.name();
  // Walks from the object up to the root, putting each parent's name in front.
  for (const SceneObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

json DumpFields(Component& component) {
  json out = json::object();
  // The encoder tries the types in turn. Transform is tested before Component so that a transform
  // gives a plain path without "#Type". A null target fails every cast and ends as JSON null.
  JsonFieldWriter writer(out, [](const RefSlot&, Object* target) -> json {
    if (auto* o = dynamic_cast<SceneObject*>(target)) return HierarchyPath(*o);
    if (auto* t = dynamic_cast<Transform*>(target)) return HierarchyPath(t->sceneObject());
    if (auto* c = dynamic_cast<Component*>(target))
      return HierarchyPath(c->sceneObject()) + "#" + std::string(c->TypeName());
    if (auto* a = dynamic_cast<Asset*>(target))
      return a->resourcePath().empty() ? a->name() : a->resourcePath();
    return nullptr;
  });
  component.VisitFields(writer);
  return out;
}

}  // namespace platform
