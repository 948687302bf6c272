#pragma once
// Test helper: the bytes of a 16-bit PCM WAV file.

#include <cstdint>
#include <string>

namespace sltest {

// `frames` frames of `channels` channels at `rate`, every sample `value`.
inline std::string Wav16(int channels, int rate, int frames, int16_t value) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const auto dataBytes = static_cast<uint32_t>(frames * channels * 2);
  std::string out = "RIFF" + u32(36 + dataBytes) + "WAVEfmt " + u32(16) + u16(1) + u16(uint16_t(channels)) +
                    u32(uint32_t(rate)) + u32(uint32_t(rate * channels * 2)) + u16(uint16_t(channels * 2)) +
                    u16(16) + "data" + u32(dataBytes);
  for (int i = 0; i < frames * channels; ++i) out += u16(uint16_t(value));
  return out;
}

}  // namespace sltest
