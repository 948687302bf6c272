#pragma once
// The data-file store's interface: configuration records (read-only, shipped as text assets),
// saved records (a writable copy made from the shipped defaults on first use) and writing saved
// records. Records are the JSON records of json_record.h, or lists and maps of them.
//
// C++ has no virtual member templates: the typed operations are written once here over virtual
// ones that see the caller's value through `JsonValue`.

#include "framework/res/json_record.h"

#include <string>
#include <string_view>
#include <utility>

namespace OrvoFramework {

// The caller's value as the back ends see it: filled from JSON text, or written as JSON text.
class JsonValue {
 public:
  virtual ~JsonValue() = default;
  // Replaces the value with one read from `text` (T's defaults for what the text leaves out).
  // Raises JsonRecordError naming `source`.
  virtual void Parse(std::string_view text, std::string_view source) = 0;
  // The value as compact JSON text.
  virtual std::string Dump() const = 0;
};

template <class T>
class JsonValueOf final : public JsonValue {
 public:
  explicit JsonValueOf(T& value) : _value(value) {}
  void Parse(std::string_view text, std::string_view source) override {
    _value = FromJsonText<T>(text, source);
  }
  std::string Dump() const override { return ToJsonText(_value); }

 private:
  T& _value;
};

namespace detail {
// A T made from its defaults and filled by `read(view)`.
template <class T, class Read>
T ReadValue(Read&& read) {
  T value{};
  JsonValueOf<T> view(value);
  read(view);
  return value;
}
}  // namespace detail

class IJsonOrvo {
 public:
  virtual ~IJsonOrvo() = default;

  // The configuration record `jsonPath` (a resource path without extension), from its text
  // asset. Raises JsonRecordError when there is none or it cannot be read.
  template <class T>
  T ReaderConfig(std::string_view jsonPath) {
    return detail::ReadValue<T>([&](JsonValue& into) { ReadConfig(jsonPath, into); });
  }
  // The saved record `jsonPath`, made from the configuration record on first use. Raises
  // JsonRecordError or std::system_error when it cannot be read.
  template <class T>
  T ReaderData(std::string_view jsonPath) {
    return detail::ReadValue<T>([&](JsonValue& into) { ReadData(jsonPath, into); });
  }
  // Saves `list` as the record `jsonPath`; false when it cannot be written (logged).
  template <class T>
  bool WriterJson(const T& list, std::string_view jsonPath) {
    return WriteText(ToJsonText(list), jsonPath);
  }

 protected:
  virtual void ReadConfig(std::string_view jsonPath, JsonValue& into) = 0;
  virtual void ReadData(std::string_view jsonPath, JsonValue& into) = 0;
  virtual bool WriteText(const std::string& jsonText, std::string_view jsonPath) = 0;
};

// What both back ends share: reading a configuration record.
class JsonOrvoBase {
 public:
  virtual ~JsonOrvoBase() = default;

 protected:
  // Loads the text asset `jsonPath` through ResManager and parses it into `into`. When there is
  // no such asset, it is first regenerated from the workbook <streaming assets>/<jsonPath up to
  // its first "_">.xlsx into <assets>/Resources (a development set-up). Raises JsonRecordError
  // when there is still none.
  virtual void OnlyReaderJson(std::string_view jsonPath, JsonValue& into);

  template <class T>
  T OnlyReaderJson(std::string_view jsonPath) {
    return detail::ReadValue<T>([&](JsonValue& into) { OnlyReaderJson(jsonPath, into); });
  }
};

}  // namespace OrvoFramework
