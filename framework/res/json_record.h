#pragma once
// JSON records: plain structs whose public fields are written to and read from JSON by name.
// A record names its fields once, in a `Fields` member template, for reading and writing alike:
//
//   struct ItemConfig {
//     int id = 0;
//     std::string name;
//     std::vector<int> costs;
//     template <class V> void Fields(V& v) { v("id", id); v("name", name); v("costs", costs); }
//   };
//
// The spreadsheet converter writes its record definitions in this form.
//
// Field types: bool, integers, float, double, std::string, std::vector<T>,
// std::map<std::string, T>, other records, and nlohmann::ordered_json for any value. A top-level
// value may be any of these (a list of records is a std::vector of them).
//
// Reading: a key that is missing or null leaves its field as it was (the converter writes null
// for a cell it could not read); keys the record does not name are ignored; a value of the wrong
// kind, a whole number out of its field's range, text that is not JSON or nesting deeper than
// kMaxDepth raises JsonRecordError naming the source and the key path ("$.items[2].cost").
// Writing: keys in `Fields` order; a float is written as its shortest decimal form; a number
// that is not finite is written as null.

#include "platform/core/number_text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace OrvoFramework {

class JsonRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace json_record {

using Json = nlohmann::ordered_json;
inline constexpr int kMaxDepth = 256;

template <class T>
void Read(const Json& j, T& out, std::string& path, std::string_view source);
template <class T>
Json Write(const T& value);

struct FieldReader {
  const Json& object;
  std::string& path;
  std::string_view source;
  template <class F>
  void operator()(std::string_view key, F& field) {
    auto it = object.find(key);
    if (it == object.end()) return;
    const size_t mark = path.size();
    path.append(".").append(key);
    Read(*it, field, path, source);
    path.resize(mark);
  }
};

struct FieldWriter {
  Json& object;
  template <class F>
  void operator()(std::string_view key, F& field) {
    object[std::string(key)] = Write(static_cast<const F&>(field));
  }
};

template <class T>
concept Record = requires(T& t, FieldReader& r, FieldWriter& w) {
  t.Fields(r);
  t.Fields(w);
};

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class E, class C, class A>
struct IsStringMap<std::map<std::string, E, C, A>> : std::true_type {};

[[noreturn]] inline void Fail(std::string_view source, const std::string& path, std::string_view expected,
                              const Json& got) {
  throw JsonRecordError(std::string(source) + ": " + (path.empty() ? "$" : "$" + path) + ": expected " +
                        std::string(expected) + ", found " + got.type_name());
}

template <class T>
void Read(const Json& j, T& out, std::string& path, std::string_view source) {
  if (j.is_null()) return;
  if constexpr (std::is_same_v<T, Json> || std::is_same_v<T, nlohmann::json>) {
    out = T(j);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) Fail(source, path, "true or false", j);
    out = j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    using L = std::numeric_limits<T>;
    bool fits = false;
    if (j.is_number_unsigned()) {
      fits = j.get<uint64_t>() <= static_cast<uint64_t>(L::max());
      if (fits) out = static_cast<T>(j.get<uint64_t>());
    } else if (j.is_number_integer()) {
      const int64_t v = j.get<int64_t>();
      fits = (L::is_signed || v >= 0) && (!L::is_signed || v >= static_cast<int64_t>(L::min())) &&
             (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(L::max()));
      if (fits) out = static_cast<T>(v);
    } else if (j.is_number_float()) {
      const double v = j.get<double>();
      fits =
          v == std::floor(v) && v >= static_cast<double>(L::min()) && v < static_cast<double>(L::max()) + 1.0;
      if (fits) out = static_cast<T>(v);
    }
    if (!fits) {
      if (j.is_number()) {
        throw JsonRecordError(std::string(source) + ": " + (path.empty() ? "$" : "$" + path) + ": " +
                              j.dump() + " is not a whole number that fits the field");
      }
      Fail(source, path, "a whole number", j);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) Fail(source, path, "a number", j);
    const double v = j.get<double>();
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max()))
      throw JsonRecordError(std::string(source) + ": " + (path.empty() ? "$" : "$" + path) + ": " + j.dump() +
                            " is out of range");
    out = static_cast<T>(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) Fail(source, path, "a string", j);
    out = j.get_ref<const std::string&>();
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) Fail(source, path, "an array", j);
    T list;
    list.reserve(j.size());
    const size_t mark = path.size();
    for (size_t i = 0; i < j.size(); ++i) {
      path.append("[").append(std::to_string(i)).append("]");
      typename T::value_type element{};
      Read(j[i], element, path, source);
      list.push_back(std::move(element));
      path.resize(mark);
    }
    out = std::move(list);
  } else if constexpr (IsStringMap<T>::value) {
    if (!j.is_object()) Fail(source, path, "an object", j);
    T map;
    const size_t mark = path.size();
    for (auto it = j.begin(); it != j.end(); ++it) {
      path.append(".").append(it.key());
      typename T::mapped_type element{};
      Read(it.value(), element, path, source);
      map[it.key()] = std::move(element);
      path.resize(mark);
    }
    out = std::move(map);
  } else if constexpr (Record<T>) {
    if (!j.is_object()) Fail(source, path, "an object", j);
    FieldReader reader{j, path, source};
    out.Fields(reader);
  } else {
    static_assert(!sizeof(T), "not a JSON record field type: see json_record.h");
  }
}

template <class T>
Json Write(const T& value) {
  if constexpr (std::is_same_v<T, Json>) {
    return value;
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    return Json(value);
  } else if constexpr (std::is_same_v<T, float>) {
    if (!std::isfinite(value)) return nullptr;
    return platform::WidenShortest(value);  // 0.1f is written 0.1
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return nullptr;
    return static_cast<double>(value);
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (IsVector<T>::value) {
    Json list = Json::array();
    for (size_t i = 0; i < value.size(); ++i)
      list.push_back(Write(static_cast<const typename T::value_type&>(value[i])));
    return list;
  } else if constexpr (IsStringMap<T>::value) {
    Json map = Json::object();
    for (const auto& [key, element] : value) map[key] = Write(element);
    return map;
  } else if constexpr (Record<T>) {
    Json object = Json::object();
    FieldWriter writer{object};
    // Fields is written once, without const, for both directions; the writer only reads.
    const_cast<T&>(value).Fields(writer);
    return object;
  } else {
    static_assert(!sizeof(T), "not a JSON record field type: see json_record.h");
  }
}

// Parses JSON text (a leading UTF-8 byte-order mark is skipped), refusing nesting past kMaxDepth.
Json ParseText(std::string_view text, std::string_view source);

}  // namespace json_record

// The compact JSON text of `value`.
template <class T>
std::string ToJsonText(const T& value) {
  return json_record::Write(value).dump(-1, ' ', false, json_record::Json::error_handler_t::replace);
}

// Fills `out` from JSON text; `source` names the text in errors. Raises JsonRecordError.
template <class T>
void FromJsonText(std::string_view text, T& out, std::string_view source) {
  const json_record::Json j = json_record::ParseText(text, source);
  std::string path;
  json_record::Read(j, out, path, source);
}

// A value of T read from JSON text, starting from T's defaults. Raises JsonRecordError.
template <class T>
T FromJsonText(std::string_view text, std::string_view source) {
  T value{};
  FromJsonText(text, value, source);
  return value;
}

}  // namespace OrvoFramework
