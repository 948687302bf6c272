/*
 * Passes typed reads and writes on to the back end held in `jsonOrvo`, adding no checks or error
 * handling, so exceptions from it reach the caller unchanged.
 */
#pragma once
// The data-file store's facade: `JsonManager::OrvoInstance()->ReaderData<Save>("Save/Slot")`.
// It always uses the file back end.

#include "framework/core/singleton.h"
#include "framework/res/json_orvo.h"

#include <memory>
#include <string_view>

namespace OrvoFramework {

class JsonManager : public Singleton<JsonManager> {
  // The constructor is private, so the creator needs friendship to build the instance.
  friend class SingletonCreator;

 public:
  std::unique_ptr<IJsonOrvo> jsonOrvo;

  template <class T>
  T ReaderConfig(std::string_view jsonPath) {
    return jsonOrvo->ReaderConfig<T>(jsonPath);
  }
  template <class T>
  T ReaderData(std::string_view jsonPath) {
    return jsonOrvo->ReaderData<T>(jsonPath);
  }
  template <class T>
  bool WriterJson(const T& list, std::string_view jsonPath) {
    return jsonOrvo->WriterJson(list, jsonPath);
  }

 private:
  JsonManager();
};

}  // namespace OrvoFramework
