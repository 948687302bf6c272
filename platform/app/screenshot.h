#pragma once
// Screenshots: the current frame rendered with SDL's software renderer into a surface of the
// engine's screen size, written as PNG. Needs no window and no video driver.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {
class Engine;
}

namespace platform::app {

// True when `file` ends in ".png" (any case).
bool HasPngExtension(std::string_view file);

// Draws the engine's current frame and writes it to `file` (its folder is made when missing).
// The picture appears whole or not at all: it is written beside the file and renamed.
// False with `error` set when it could not be made.
bool WriteScreenshot(Engine& engine, const std::filesystem::path& file, std::string* error);

}  // namespace platform::app
