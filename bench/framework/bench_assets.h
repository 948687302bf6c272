#pragma once
// A throw-away assets folder for the framework benchmarks, written once per program and removed
// at exit: a pooled particle template ("Liquid/Drop": a small ball with a collider and a body,
// like the dispenser's liquid) and a text file ("Texts/Note").

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace slbench {

inline const std::filesystem::path& BenchAssets() {
  struct Folder {
    std::filesystem::path dir;
    Folder() {
      std::string pattern = (std::filesystem::temp_directory_path() / "sodaline-bench-XXXXXX").string();
      if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temp dir for the benchmarks");
      dir = pattern;
      Write("Resources/Liquid/Drop.json",
            R"({"name": "Drop", "components": [{"type": "SphereCollider", "radius": 0.05},)"
            R"( {"type": "Rigidbody", "drag": 0.5}]})");
      Write("Resources/Texts/Note.txt", "hello");
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
    void Write(const std::string& relative, const std::string& text) const {
      const std::filesystem::path file = dir / relative;
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << text;
    }
  };
  static const Folder folder;
  return folder.dir;
}

}  // namespace slbench
