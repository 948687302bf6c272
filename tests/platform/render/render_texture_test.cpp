/*
 * These tests check how temporary render textures are pooled, reused, refused and dropped, and
 * that coverage textures start clear without using memory. The pool is static and outlives each
 * test, so the fixture empties its free list before and after. Take() records what it borrows and
 * Give() strikes it off again, which leaves TearDown() to return just what a test still holds.
 */
#include "platform/render/detail/texture_pixels.h"
#include "platform/render/texture.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

class RenderTextureTest : public ::testing::Test {
 protected:
  void SetUp() override { RenderTexture::ReleaseUnusedTemporaries(); }
  void TearDown() override {
    // Textures still in use go back first, so that the call after the loop can drop them along
    // with the free ones.
    for (RenderTexture* t : taken) RenderTexture::ReleaseTemporary(t);
    RenderTexture::ReleaseUnusedTemporaries();
  }
  RenderTexture* Take(int w, int h, RenderTextureFormat f = RenderTextureFormat::kARGB32) {
    RenderTexture* t = RenderTexture::GetTemporary(w, h, f);
    taken.push_back(t);
    return t;
  }
  void Give(RenderTexture* t) {
    // Struck off before the release, or TearDown() would release it a second time.
    std::erase(taken, t);
    RenderTexture::ReleaseTemporary(t);
  }

  std::vector<RenderTexture*> taken;
  sltest::LogCapture log;
};

TEST_F(RenderTextureTest, ReleasedTemporaryIsReusedForTheSameSizeAndFormat) {
  RenderTexture* a = Take(64, 32);
  EXPECT_TRUE(a->isTemporary());
  RenderTexture* b = Take(64, 32);
  EXPECT_NE(a, b);  // a is still in use
  Give(a);
  EXPECT_EQ(RenderTexture::temporariesFree(), 1u);
  // Swapped sides hold as many pixels but are a different size, so the free texture is not handed
  // out.
  EXPECT_NE(Take(32, 64), a);
  EXPECT_NE(Take(64, 32, RenderTextureFormat::kCoverage), a);
  EXPECT_EQ(Take(64, 32), a);
  EXPECT_EQ(RenderTexture::temporariesFree(), 0u);
  // In use now: b, the 32 x 64 one, the coverage one and a again.
  EXPECT_EQ(RenderTexture::temporariesInUse(), 4u);
  EXPECT_EQ(log.Count(LogLevel::kWarning), 0u);
}

TEST_F(RenderTextureTest, ReleasingWhatIsNotATemporaryInUseIsRefused) {
  RenderTexture own(16, 16);
  RenderTexture::ReleaseTemporary(&own);
  RenderTexture::ReleaseTemporary(nullptr);
  RenderTexture* t = Take(16, 16);
  Give(t);
  RenderTexture::ReleaseTemporary(t);  // twice
  // One warning each for the texture made here, the null pointer and the second release of t;
  // Give() itself adds none.
  EXPECT_EQ(log.Count(LogLevel::kWarning, {"ReleaseTemporary"}), 3u);
  EXPECT_EQ(RenderTexture::temporariesFree(), 1u);
  // Handed out once only, even after the double release.
  EXPECT_EQ(Take(16, 16), t);
  // Had the second release listed t as free twice, this would return it again.
  EXPECT_NE(Take(16, 16), t);
}

TEST_F(RenderTextureTest, PoolKeepsAFewFreeTexturesAndDropsTheOldest) {
  std::vector<Ref<RenderTexture>> handles;
  std::vector<RenderTexture*> batch;
  for (int i = 0; i < 10; ++i) batch.push_back(Take(8, 8));
  for (RenderTexture* t : batch) {
    // The handle is made while the texture surely exists, since giving it back may destroy an
    // older one.
    handles.emplace_back(t);
    Give(t);
  }
  // Ten are released and eight stay, so the first two released, handles 0 and 1, are gone.
  EXPECT_EQ(RenderTexture::temporariesFree(), 8u);
  EXPECT_FALSE(handles[0]);
  EXPECT_FALSE(handles[1]);
  EXPECT_TRUE(handles[2]);
  RenderTexture::ReleaseUnusedTemporaries();
  EXPECT_FALSE(handles[9]);
}

}  // namespace

namespace {

// Resident bytes of this process (/proc/self/statm), 0 when it cannot be read.
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  // The second field counts pages: 500 resident pages of 4096 bytes give 2048000.
  return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

// A screen-sized coverage texture starts clear without writing its buffer: making eight (an
// outlet's each) does not bring their 2 MB into memory, which is touched only where it is drawn.
TEST_F(RenderTextureTest, CoverageTexturesStartClearWithoutWritingTheirPixels) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer fills what it hands out";
#endif
  const std::size_t before = ResidentBytes();
  if (before == 0) GTEST_SKIP() << "no /proc/self/statm";
  std::vector<RenderTexture*> made;
  for (int i = 0; i < 8; ++i) made.push_back(Take(750, 1334, RenderTextureFormat::kCoverage));
  // The limit is 524288 bytes, about a quarter of what eight written buffers would take. It is
  // checked before the loop below, whose reads go over every byte and could themselves raise the
  // figure.
  EXPECT_LT(ResidentBytes() - before, std::size_t{512} << 10);
  for (RenderTexture* t : made) {
    const detail::TexturePixels& p = t->pixels();
    ASSERT_EQ(p.coverage.size(), size_t(p.coverageWidth) * size_t(p.coverageHeight));
    EXPECT_EQ(std::count(p.coverage.data(), p.coverage.data() + p.coverage.size(), 0),
              std::ptrdiff_t(p.coverage.size()));
    // The position is given in the requested 750 x 1334 size, whatever size the coverage is stored
    // at.
    EXPECT_EQ(t->GetPixel(400, 700).a, 0);
  }
}

}  // namespace
