#pragma once
// Packaged resources: files under <assets>/Resources, addressed by their path below it without
// extension ("Liquid/WaterBall" -> Resources/Liquid/WaterBall.json). Each asset type registers a
// loader for the file extensions it reads; `Resources::Load<T>` finds the file, builds the asset
// and hands out a non-owning pointer. The bound asset store (the current engine's) owns every
// loaded asset until it is unloaded or the engine ends; handles (`Ref<T>`) to an unloaded asset
// test false.
//
// Resource paths are treated as untrusted: absolute paths, "." and "..", backslashes, NUL and
// empty segments are refused, and so is a file that resolves (through symlinks) outside the
// resource folder (logged as a warning, no asset).

#include "platform/core/object.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform {

class Asset : public Object {
 public:
  ~Asset() override = default;
  // The resource path it was loaded from ("" for assets made in code).
  const std::string& resourcePath() const { return _resourcePath; }

 private:
  friend class AssetStore;
  std::string _resourcePath;
};

// Builds an asset of one type from a file. Returns nullptr (after logging why) on bad data.
using AssetLoader =
    std::function<std::unique_ptr<Asset>(const std::filesystem::path& file, std::string_view resourcePath)>;

class AssetStore;

class Resources {
 public:
  // Makes `store` the one that loads read from and hand their assets to (nullptr: none). The
  // engine binds its own store while it is the current engine; loading or unloading while none
  // is bound is a programming error.
  static void Bind(AssetStore* store);

  // The asset of type T at `path`, or nullptr when there is none of that type. Every call asks
  // the file system again and builds a new asset: caching is the caller's matter.
  template <class T>
  static T* Load(std::string_view path) {
    return static_cast<T*>(Load(path, std::type_index(typeid(T))));
  }
  static Asset* Load(std::string_view path, std::type_index type);
  // The file that Load(path, type) would read (canonical), or nothing; logs nothing.
  static std::optional<std::filesystem::path> FileOf(std::string_view path, std::type_index type);
  // Releases an asset from memory; handles to it test false afterwards.
  static void UnloadAsset(Asset& asset);
  // Number of loads served from files so far (tests use it to see that a cache was hit).
  static uint64_t loadCount();

  // True when `path` is spelt as an acceptable resource path (relative, non-empty segments, no
  // "." or "..", no backslash or NUL). Load also checks where the file really is.
  static bool IsSafePath(std::string_view path);

  // Registers the loader of asset type T for the given extensions (".json", ".svg", ...), tried
  // in the order given. Registration is process-wide and done once per type at start.
  template <class T>
  static void RegisterLoader(std::vector<std::string> extensions, AssetLoader loader) {
    RegisterLoader(std::type_index(typeid(T)), std::move(extensions), std::move(loader));
  }
  static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, AssetLoader loader);
};

// Owns the loaded assets of one engine, read from its resource folder (<assets>/Resources).
class AssetStore {
 public:
  explicit AssetStore(std::filesystem::path resourceFolder) : _resourceFolder(std::move(resourceFolder)) {}
  const std::filesystem::path& resourceFolder() const { return _resourceFolder; }
  Asset* Adopt(std::unique_ptr<Asset> asset, std::string_view resourcePath);
  void Release(Asset& asset);
  size_t size() const { return _assets.size(); }

 private:
  std::filesystem::path _resourceFolder;
  std::vector<std::unique_ptr<Asset>> _assets;
};

}  // namespace platform
