/*
 * Exercises the small helpers for transforms, scene objects, maps, strings and property setters.
 * The transform and component tests build a little hierarchy in an engine of their own and compare
 * results by position or by component address. The remaining tests need no engine: they pass plain
 * values in and check the result, with the stress on what counts as null, empty or unchanged.
 */
#include "framework/util/dic_extend.h"
#include "framework/util/scene_object_extend.h"
#include "framework/util/set_property_utility_ext.h"
#include "framework/util/string_extend.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace OrvoFramework;
using platform::Engine;
using platform::SceneObject;
using platform::Space;
using platform::Vector3;

namespace {

// Carries no data: the tests tell instances apart by address alone.
class Tag : public platform::Component {
  SL_COMPONENT(Tag)
};

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(TransformExtendTest, SetPosKeepsTheOtherCoordinatesInTheChosenSpace) {
  Engine engine;
  SceneObject& parent = engine.CreateObject("parent");
  parent.transform().SetPosition({10, 20, 30});
  // The quarter turn keeps world and local axes from coinciding, so a write in the wrong space is
  // noticed. The child's local (1, 2, 3) lands at world (10 - 2, 20 + 1, 30 + 3) = (8, 21, 33).
  parent.transform().SetEulerAngles({0, 0, 90});  // local x runs along world y
  SceneObject& child = engine.CreateObject("child", &parent.transform());
  child.transform().SetLocalPosition({1, 2, 3});
  platform::Transform& t = child.transform();

  const Vector3 world = t.position();
  TransformExtend::SetPosY(t, 5);
  ExpectNear(t.position(), {world.x, 5, world.z});

  // Read afresh, because the world-space write above also changed the local position: moving world
  // y from 21 to 5 took local x from 1 to -15.
  const Vector3 local = t.localPosition();
  TransformExtend::SetPosY(t, 7, Space::kSelf);
  ExpectNear(t.localPosition(), {local.x, 7, local.z});

  TransformExtend::SetPosXZ(t, -1, -2);
  EXPECT_NEAR(t.position().x, -1, 1e-4f);
  EXPECT_NEAR(t.position().z, -2, 1e-4f);
}

TEST(TransformExtendTest, ChildSearchesLeaveOutTheObjectItself) {
  Engine engine;
  SceneObject& root = engine.CreateObject("root");
  // The root has a Tag too, so a search that included its starting object would return this one
  // and fail the comparisons below.
  root.AddComponent<Tag>();
  SceneObject& active = engine.CreateObject("active", &root.transform());
  Tag& onChild = active.AddComponent<Tag>();
  SceneObject& hidden = engine.CreateObject("hidden", &root.transform());
  Tag& onHidden = hidden.AddComponent<Tag>();
  hidden.SetActive(false);

  EXPECT_EQ(TransformExtend::GetComponentInChildrenIgnoreSelf<Tag>(root.transform()), &onChild);
  // With the flag left at its default the inactive child is found as well, and the results follow
  // the order in which the children were created.
  EXPECT_EQ(TransformExtend::GetComponentsInChildrenIgnoreSelf<Tag>(root.transform()),
            (std::vector<Tag*>{&onChild, &onHidden}));
  EXPECT_EQ(TransformExtend::GetComponentsInChildrenIgnoreSelf<Tag>(root.transform(), false),
            (std::vector<Tag*>{&onChild}));
  // This object has a Tag but no children, so null is the right answer.
  EXPECT_EQ(TransformExtend::GetComponentInChildrenIgnoreSelf<Tag>(active.transform()), nullptr);
}

TEST(SceneObjectExtendTest, GetComponentOrAddAddsOnlyWhenMissing) {
  Engine engine;
  SceneObject& o = engine.CreateObject("o");
  Tag& added = SceneObjectExtend::GetComponentOrAdd<Tag>(o);
  // The Transform version must find the component added a line earlier; a second Tag would give
  // another address and a count of 2.
  EXPECT_EQ(&TransformExtend::GetComponentOrAdd<Tag>(o.transform()), &added);
  EXPECT_EQ(o.componentCount(), 1u);
}

TEST(DicExtendTest, AllValuesNullMeansAbsentOrEmptyText) {
  using Row = std::map<std::string, std::optional<std::string>>;
  EXPECT_TRUE(DicExtend::IsAllValueIsNull(Row{}));
  EXPECT_TRUE(DicExtend::IsAllValueIsNull(Row{{"a", ""}, {"b", std::nullopt}}));
  EXPECT_FALSE(DicExtend::IsAllValueIsNull(Row{{"a", ""}, {"b", "5"}}));
  // For values that are not text only an absent one is null: the 0 under key 2 is a value.
  EXPECT_FALSE(DicExtend::IsAllValueIsNull(std::map<int, std::optional<int>>{{1, std::nullopt}, {2, 0}}));
  const char* none = nullptr;
  // With C strings a null pointer and a pointer to empty text are both treated as null.
  EXPECT_TRUE(DicExtend::IsAllValueIsNull(std::map<int, const char*>{{1, none}, {2, ""}}));
}

TEST(StringExtendTest, ToLowerCamelCaseTrimsAndLowersTheFirstLetter) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Only the first letter left after trimming changes, so the N inside MoneyNumber stays upper
  // case. The blank input trims down to nothing and must come back empty.
  for (const Case& c :
       {Case{"  MoneyNumber \t", "moneyNumber"}, Case{"Level", "level"}, Case{"x", "x"}, Case{"   ", ""}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(StringExtend::ToLowerCamelCase(c.in), c.out);
  }
}

TEST(SetPropertyUtilityExtTest, SettersReportWhetherTheyChangedTheValue) {
  std::optional<std::string> current;
  // Absent to absent is no change, while clearing a held value further down is one.
  EXPECT_FALSE(SetPropertyUtilityExt::SetClass(current, std::optional<std::string>{}));
  EXPECT_TRUE(SetPropertyUtilityExt::SetClass(current, std::optional<std::string>{"a"}));
  EXPECT_EQ(current, "a");
  EXPECT_FALSE(SetPropertyUtilityExt::SetClass(current, std::optional<std::string>{"a"}));
  EXPECT_TRUE(SetPropertyUtilityExt::SetClass(current, std::optional<std::string>{}));
  EXPECT_FALSE(current.has_value());

  platform::Color color{1, 0, 0, 1};
  EXPECT_FALSE(SetPropertyUtilityExt::SetColor(color, {1, 0, 0, 1}));
  // Only alpha differs here, so the comparison has to cover all four channels.
  EXPECT_TRUE(SetPropertyUtilityExt::SetColor(color, {1, 0, 0, 0.5f}));
  EXPECT_EQ(color.a, 0.5f);
}

}  // namespace
