/*
 * Checks which resource paths are served, what a failed load leaves behind and how long a loaded
 * asset lives. The fixture captures the log and starts an engine on a temporary asset folder, so
 * the static loads go to that engine until a test makes a newer one. A refused path gives null and
 * one warning, while a missing file or a type without a loader gives null and no log line.
 */
#include "platform/res/asset.h"
#include "platform/res/text_asset.h"
#include "platform/scene/engine.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
using sltest::LogCapture;
using sltest::TempAssets;

namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  // The body runs after the members are made, so the engine already stands when the file is
  // written; the file is only looked for by a load. `assets` must stay declared before `engine`,
  // whose config reads its folder.
  ResourcesTest() { assets.Write("Resources/Texts/Hello.txt", "hello"); }
  TempAssets assets;
  LogCapture logs;
  Engine engine{EngineConfig{.assetsDir = assets.dir()}};
};

TEST_F(ResourcesTest, RefusesPathsThatCouldLeaveTheResourceFolder) {
  // A file outside Resources that the bad paths try to reach, and a symlink inside pointing at it.
  assets.Write("Secret.txt", "secret");
  std::filesystem::create_directories(assets.dir() / "Resources/Links");
  std::filesystem::create_symlink(assets.dir() / "Secret.txt", assets.dir() / "Resources/Links/Out.txt");
  std::filesystem::create_directory_symlink(assets.dir(), assets.dir() / "Resources/Up");
  const std::string absolute = (assets.dir() / "Secret").string();
  // The length keeps what follows the NUL: 11 characters of Texts/Hello, the NUL and the x make
  // 13. Without it the string would end at the NUL and be the good path.
  const std::string withNul("Texts/Hello\0x", 13);

  const std::string kBad[] = {"",
                              "../Secret",
                              "Texts/../../Secret",
                              absolute,
                              "Texts\\Hello",
                              "Texts//Hello",
                              "Texts/Hello/",
                              "./Texts/Hello",
                              withNul,
                              "Links/Out",
                              "Up/Secret"};
  for (const std::string& path : kBad) {
    SCOPED_TRACE(path);
    // Emptied for each path, so the count of one below belongs to this path alone.
    logs.lines.clear();
    EXPECT_EQ(Resources::Load<TextAsset>(path), nullptr);
    // The first nine are refused by their spelling, the symlinks by where they lead.
    EXPECT_EQ(logs.Count(LogLevel::kWarning, {"Refused resource path"}), 1u) << logs.Dump();
  }
  EXPECT_EQ(engine.assets().size(), 0u);
  ASSERT_NE(Resources::Load<TextAsset>("Texts/Hello"), nullptr);  // the same folder, asked properly
}

TEST_F(ResourcesTest, SymlinkThatStaysInsideIsServed) {
  std::filesystem::create_symlink(assets.dir() / "Resources/Texts/Hello.txt",
                                  assets.dir() / "Resources/Alias.txt");
  TextAsset* text = Resources::Load<TextAsset>("Alias");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "hello");
}

TEST_F(ResourcesTest, MissingFileOrTypeWithoutLoaderIsSilentNull) {
  // The file asked for with this type exists, so that null can only come from the type.
  class Unregistered : public Asset {};
  EXPECT_EQ(Resources::Load<TextAsset>("Texts/Nothing"), nullptr);
  EXPECT_EQ(Resources::Load<Unregistered>("Texts/Hello"), nullptr);
  EXPECT_TRUE(logs.lines.empty()) << logs.Dump();
}

TEST_F(ResourcesTest, EveryLoadAsksTheLoaderAndUnloadFreesTheAsset) {
  const uint64_t before = Resources::loadCount();
  TextAsset* first = Resources::Load<TextAsset>("Texts/Hello");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), "hello");
  EXPECT_EQ(first->resourcePath(), "Texts/Hello");
  Ref<TextAsset> handle(first);

  // Frees at once, without a frame in between: `first` dangles from here on, and only the handle
  // may still be asked.
  Resources::UnloadAsset(*first);
  EXPECT_FALSE(handle);
  EXPECT_EQ(engine.assets().size(), 0u);

  // The file changed meanwhile: the loader is asked again and reads it afresh.
  assets.Write("Resources/Texts/Hello.txt", "hello again");
  TextAsset* second = Resources::Load<TextAsset>("Texts/Hello");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->text(), "hello again");
  EXPECT_EQ(Resources::loadCount(), before + 2);
}

TEST_F(ResourcesTest, BaseTypeRequestIsServedByAnyLoaderAndAssetsEndWithTheEngine) {
  Ref<Asset> handle;
  {
    Engine inner{EngineConfig{.assetsDir = assets.dir()}};
    Asset* any = Resources::Load<Asset>("Texts/Hello");
    ASSERT_NE(dynamic_cast<TextAsset*>(any), nullptr);
    // Declared outside the block, the handle can be asked after the inner engine has ended.
    handle = any;
    EXPECT_EQ(inner.assets().size(), 1u);
    EXPECT_EQ(engine.assets().size(), 0u);  // the current engine's store holds it
  }
  EXPECT_FALSE(handle);
}

}  // namespace
