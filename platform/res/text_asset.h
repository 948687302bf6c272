#pragma once
// A text resource: the whole content of a ".json", ".txt" or ".bytes" file under Resources.

#include "platform/res/asset.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace platform {

class TextAsset : public Asset {
 public:
  explicit TextAsset(std::string text) : _text(std::move(text)) {}
  // The file's content as it stands (for ".bytes", the raw bytes).
  const std::string& text() const { return _text; }

  // Registers the loader for ".json", ".txt" and ".bytes" (done by the engine).
  static void RegisterLoader();

 private:
  std::string _text;
};

// Reads a whole file into `out`; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out);

// A loader of ".json" resources that reads the file and hands its text and its name
// ("Resources/<path>.json", for messages) to `parse`; a file that cannot be read is logged and
// loads nothing.
using JsonTextParser =
    std::function<std::unique_ptr<Asset>(const std::string& text, const std::string& name)>;
AssetLoader JsonTextLoader(JsonTextParser parse);

}  // namespace platform
