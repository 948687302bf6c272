/*
 * Exercises loading assets by path through the caching OrvoResource back end and the
 * catalogue-driven OrvoAssetBundle. The fixture writes a small Resources folder and starts an
 * engine on it; the tests then compare returned pointers, entries in resourcesDic and growth of
 * Resources::loadCount to tell a cached answer from a fresh platform load. Tests that construct a
 * back end locally start with an empty cache, while the first goes through the shared ResManager
 * instance.
 */
#include "framework/res/res_manager.h"

#include "framework/res/orvo_asset_bundle.h"
#include "framework/res/orvo_resource.h"
#include "platform/res/text_asset.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace OrvoFramework;
using platform::Resources;
using platform::Template;
using platform::TextAsset;

namespace {

class ResManagerTest : public ::testing::Test {
 protected:
  ResManagerTest() {
    assets.Write("Resources/Liquid/Ice.json", R"({"name": "Ice"})");
    assets.Write("Resources/Texts/Note.txt", "hello");
  }
  sltest::TempAssets assets;
  // Must stay declared after assets, because its initialiser calls assets.dir(); destruction then
  // runs in reverse, so the engine goes before the folder.
  platform::Engine engine{{.assetsDir = assets.dir()}};
};

TEST_F(ResManagerTest, RepeatedLoadsOfAPathAreServedFromTheCache) {
  ResManager& res = *ResManager::OrvoInstance();
  // The counter is a running total, so only differences from this value mean anything.
  const uint64_t before = Resources::loadCount();
  Template* first = res.Load<Template>("Liquid/Ice");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(res.Load<Template>("Liquid/Ice"), first);
  EXPECT_EQ(Resources::loadCount(), before + 1);
}

TEST_F(ResManagerTest, AMissIsNotCachedSoTheNextRequestTriesAgain) {
  OrvoResource res;
  EXPECT_EQ(res.Load<TextAsset>("Texts/Later"), nullptr);
  EXPECT_TRUE(res.resourcesDic().empty());
  assets.Write("Resources/Texts/Later.txt", "now here");
  TextAsset* later = res.Load<TextAsset>("Texts/Later");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->text(), "now here");
}

TEST_F(ResManagerTest, ACachedPathAskedForAsAnotherTypeGivesNothingAndKeepsItsEntry) {
  OrvoResource res;
  Template* ice = res.Load<Template>("Liquid/Ice");
  ASSERT_NE(ice, nullptr);
  const uint64_t before = Resources::loadCount();
  EXPECT_EQ(res.Load<TextAsset>("Liquid/Ice"), nullptr);  // a .json file could be read as text
  // An unchanged count shows that the mismatch was settled from the cached entry, without asking
  // the platform.
  EXPECT_EQ(Resources::loadCount(), before);
  ASSERT_EQ(res.resourcesDic().size(), 1u);
  EXPECT_EQ(res.resourcesDic().at("Liquid/Ice").Get(), ice);
  EXPECT_EQ(res.Load<Template>("Liquid/ice"), nullptr);  // keys compare case by case
}

TEST_F(ResManagerTest, UnLoadReleasesTheAssetAndTheNextLoadAsksThePlatformAgain) {
  OrvoResource res;
  res.UnLoad("Texts/Note");  // never loaded: nothing happens
  // Held as a Ref because it is tested again after the release, when a raw pointer would dangle.
  platform::Ref<TextAsset> note = res.Load<TextAsset>("Texts/Note");
  ASSERT_TRUE(note);
  res.UnLoad("Texts/Note");
  EXPECT_FALSE(note);
  EXPECT_TRUE(res.resourcesDic().empty());
  const uint64_t before = Resources::loadCount();
  EXPECT_NE(res.Load<TextAsset>("Texts/Note"), nullptr);
  EXPECT_EQ(Resources::loadCount(), before + 1);
}

TEST_F(ResManagerTest, AnAssetReleasedBehindTheCachesBackCanBeLoadedAgain) {
  OrvoResource res;
  TextAsset* note = res.Load<TextAsset>("Texts/Note");
  ASSERT_NE(note, nullptr);
  // This goes straight to the platform, so the cache is not told and the next Load has to cope
  // with an entry whose asset is gone.
  Resources::UnloadAsset(*note);
  EXPECT_NE(res.Load<TextAsset>("Texts/Note"), nullptr);
}

TEST_F(ResManagerTest, TheCatalogueBackEndMapsKeysToPathsWithoutCaching) {
  assets.Write("Resources/AssetCatalogue.json", R"({"ice": "Liquid/Ice", "escape": "../outside"})");
  sltest::LogCapture log;
  OrvoAssetBundle bundle;
  const uint64_t before = Resources::loadCount();
  EXPECT_NE(bundle.Load<Template>("ice"), nullptr);
  EXPECT_NE(bundle.Load<Template>("ice"), nullptr);
  // Two requests for one key cost two loads, and reading the catalogue must not show up in the
  // difference.
  EXPECT_EQ(Resources::loadCount(), before + 2);
  EXPECT_TRUE(bundle.resourcesDic().empty());
  // The first key has no catalogue entry; the second has one, but its path climbs out of
  // Resources. Both must end in the same error.
  for (const char* key : {"missing", "escape"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(bundle.Load<Template>(key), nullptr);
    EXPECT_EQ(log.Count(platform::LogLevel::kError, {std::string("AB Load ,not fond ") + key}), 1u)
        << log.Dump();
  }
}

TEST_F(ResManagerTest, ALoadingMethodOutsideTheEnumerationIsRefused) {
  EXPECT_THROW(ResManager::CreateBackEnd(static_cast<ResManager::LoadingMethod>(2)), std::out_of_range);
  EXPECT_NE(ResManager::CreateBackEnd(ResManager::LoadingMethod::AssetBundle), nullptr);
}

}  // namespace
