// Packaged resources: the loader table, path checks and the per-engine asset store.

#include "platform/core/assert.h"
#include "platform/log/log.h"
#include "platform/res/asset.h"
#include "platform/res/text_asset.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {
namespace {

struct LoaderEntry {
  std::type_index type;
  std::vector<std::string> extensions;
  AssetLoader loader;
};

std::vector<LoaderEntry>& Loaders() {
  static auto* loaders = new std::vector<LoaderEntry>();  // outlives static destructors
  return *loaders;
}

uint64_t g_loadCount = 0;
AssetStore* g_store = nullptr;

AssetStore& Store() {
  SL_ASSERT(g_store, "no engine is running");
  return *g_store;
}

// The path as it can be shown in a log line: control characters (NUL included) escaped.
std::string Printable(std::string_view path) {
  std::string out;
  for (char ch : path) {
    auto u = static_cast<unsigned char>(ch);
    if (u < 0x20 || u == 0x7f) {
      static const char* kHex = "0123456789abcdef";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// True when `file` (canonical) lies inside `root` (canonical).
bool IsInside(const fs::path& file, const fs::path& root) {
  auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  return r == root.end() && f != file.end();
}

}  // namespace

void Resources::Bind(AssetStore* store) { g_store = store; }

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view segment =
        path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                               AssetLoader loader) {
  auto& loaders = Loaders();
  auto it =
      std::find_if(loaders.begin(), loaders.end(), [&](const LoaderEntry& e) { return e.type == type; });
  if (it != loaders.end()) {
    it->extensions = std::move(extensions);
    it->loader = std::move(loader);
  } else {
    loaders.push_back({type, std::move(extensions), std::move(loader)});
  }
}

namespace {

// The file that a load of `path` as `type` reads (canonical) and its loader; none when there is
// no such file or it may not be read (logged when `warn`).
struct Found {
  fs::path file;
  const LoaderEntry* entry = nullptr;
};
std::optional<Found> FindFile(const fs::path& resourceFolder, std::string_view path, std::type_index type,
                              bool warn) {
  if (!Resources::IsSafePath(path)) {
    if (warn)
      log::Warning("Refused resource path \"" + Printable(path) +
                   "\": only relative paths without \"..\", \".\", "
                   "empty segments or backslashes are allowed");
    return std::nullopt;
  }
  std::error_code ec;
  const fs::path root = fs::canonical(resourceFolder, ec);
  if (ec) return std::nullopt;  // no resource folder: nothing can be found
  // A request for the base type is served by whichever loader finds a file first.
  const bool anyType = type == std::type_index(typeid(Asset));
  for (const LoaderEntry& entry : Loaders()) {
    if (!anyType && entry.type != type) continue;
    for (const std::string& ext : entry.extensions) {
      const fs::path file = root / (std::string(path) + ext);
      if (!fs::is_regular_file(file, ec)) continue;
      // The lexical checks above keep the path inside the root; a symlink could still lead out.
      fs::path real = fs::canonical(file, ec);
      if (ec || !IsInside(real, root)) {
        if (warn)
          log::Warning("Refused resource path \"" + Printable(path) +
                       "\": it leads outside the resource folder");
        return std::nullopt;
      }
      return Found{std::move(real), &entry};
    }
  }
  return std::nullopt;
}

}  // namespace

Asset* Resources::Load(std::string_view path, std::type_index type) {
  AssetStore& store = Store();
  const std::optional<Found> found = FindFile(store.resourceFolder(), path, type, true);
  if (!found) return nullptr;
  std::unique_ptr<Asset> asset = found->entry->loader(found->file, path);
  if (!asset) return nullptr;  // the loader has said why
  ++g_loadCount;
  return store.Adopt(std::move(asset), path);
}

std::optional<std::filesystem::path> Resources::FileOf(std::string_view path, std::type_index type) {
  std::optional<Found> found = FindFile(Store().resourceFolder(), path, type, false);
  if (!found) return std::nullopt;
  return std::move(found->file);
}

void Resources::UnloadAsset(Asset& asset) { Store().Release(asset); }

uint64_t Resources::loadCount() { return g_loadCount; }

Asset* AssetStore::Adopt(std::unique_ptr<Asset> asset, std::string_view resourcePath) {
  if (!asset) return nullptr;
  asset->_resourcePath = std::string(resourcePath);
  _assets.push_back(std::move(asset));
  return _assets.back().get();
}

void AssetStore::Release(Asset& asset) {
  auto it = std::find_if(_assets.begin(), _assets.end(), [&](const auto& p) { return p.get() == &asset; });
  if (it != _assets.end()) _assets.erase(it);  // frees it: handles to it test false from now on
}

// ---- text assets -----------------------------------------------------------------------------

void TextAsset::RegisterLoader() {
  Resources::RegisterLoader<TextAsset>({".json", ".txt", ".bytes"},
                                       [](const fs::path& file, std::string_view) -> std::unique_ptr<Asset> {
                                         std::string text;
                                         if (!ReadWholeFile(file, text)) {
                                           log::Error("Cannot read " + file.string());
                                           return nullptr;
                                         }
                                         return std::make_unique<TextAsset>(std::move(text));
                                       });
}

bool ReadWholeFile(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return false;
  out = std::move(text).str();
  return true;
}

AssetLoader JsonTextLoader(JsonTextParser parse) {
  return [parse = std::move(parse)](const fs::path& file,
                                    std::string_view resourcePath) -> std::unique_ptr<Asset> {
    const std::string name = "Resources/" + std::string(resourcePath) + ".json";
    std::string text;
    if (!ReadWholeFile(file, text)) {
      log::Error(name + ": cannot be read");
      return nullptr;
    }
    return parse(text, name);
  };
}

}  // namespace platform
