#pragma once
// File helpers for tests (and the fuzz harnesses): the raw bytes of a file, and zip archives made
// in memory with libzip (which the user of this header links).

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace sltest {

// Every byte of `file` ("" when it cannot be read).
inline std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A zip archive of the given (name, content) entries, as bytes; deflated, or stored as they are.
inline std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries,
                           bool stored = false) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &err);
  std::string bytes;
  if (zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &err)) {
    zip_source_keep(buffer);
    for (const auto& [name, content] : entries) {
      zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
      zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
      if (index < 0)
        zip_source_free(src);
      else if (stored)
        zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    zip_close(za);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
      bytes.resize(static_cast<size_t>(st.size));
      zip_source_read(buffer, bytes.data(), st.size);
      zip_source_close(buffer);
    }
  }
  zip_source_free(buffer);
  zip_error_fini(&err);
  return bytes;
}

}  // namespace sltest
