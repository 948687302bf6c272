#pragma once
// Small text helpers shared by every layer: ASCII white space, trimming, and the name part of a
// resource path.

#include <string>
#include <string_view>

namespace platform {

// Space, tab, line feed, vertical tab, form feed or carriage return (ASCII, locale-free).
constexpr bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
// `text` without leading and trailing white space.
std::string_view Trim(std::string_view text);
// The last '/' segment of a path without its extension: "SE/Jingle/jingle10.wav" -> "jingle10",
// "a.b.c" -> "a.b"; a leading dot is part of the name (".hidden" stays).
std::string FileNameWithoutExtension(std::string_view path);
// The same name as a view into `path`.
std::string_view FileStem(std::string_view path);

}  // namespace platform
