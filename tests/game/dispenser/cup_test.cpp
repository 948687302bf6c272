// The cup: counting in 32-bit floats, refusing when full, the shown amount, colour mixing, the
// bands of the glass, the filling vibration and the reset on restart.

#include "framework/core/event_manager.h"
#include "framework/core/events.h"
#include "tests/game/dispenser/dispenser_fixture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Each test gets its own engine and one cup of the default capacity 100, so an amount reads
// directly as a percentage. The fixture base, engine included, is built before the members here,
// which lets MakeCup run in the initializer. The cup reference stays usable only as long as the
// cup's object lives.
class CupTest : public sltest::DispenserTest {
 protected:
  CupTest() : cup(MakeCup({0, -5, 0})) { Frames(1); }  // the cup starts
  Cup& cup;
};

TEST_F(CupTest, AResetCupIsEmptyWithEveryKindAtZero) {
  EXPECT_EQ(cup.number, 0);
  EXPECT_FALSE(cup.haveIce);
  EXPECT_EQ(cup.text->text, "0%");
  EXPECT_EQ(cup.liquidVolume->level, 0);
  // The reset height is a value of its own, not the fill: an empty cup stands at 0.1, taller than
  // after its first particle.
  EXPECT_FLOAT_EQ(cup.triggerArea->localScale().y, 0.1f);
  // Every kind needs an entry before anything is poured, because at() is used for the lookups here
  // and in the later tests.
  ASSERT_EQ(cup.currentHaveDrinkNumber.size(), 9u);
  for (DrinkName kind : kAllDrinkNames)
    EXPECT_EQ(cup.currentHaveDrinkNumber.at(kind), 0) << DrinkNameText(kind);
}

TEST_F(CupTest, AThousandTenthsAreJustShortOfFullAndTheNextOneFillsIt) {
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(cup.AddWater(0.1f, DrinkName::Fanta, Color::White())) << i;
  // 32-bit accumulation: a thousand tenths are 99.999, not 100.
  EXPECT_NEAR(cup.number, 99.999f, 0.0005f);
  // Strictly below capacity is what lets one more particle in. The label cuts the fraction off
  // instead of rounding, so 99.999 reads 99%.
  EXPECT_LT(cup.number, 100.0f);
  EXPECT_EQ(cup.text->text, "99%");
  EXPECT_FALSE(cup.IsFull());
  EXPECT_TRUE(cup.AddWater(0.1f, DrinkName::Sprite, Color::White()));
  EXPECT_TRUE(cup.IsFull());
  EXPECT_EQ(cup.text->text, "100%");
  EXPECT_GT(cup.liquidVolume->level, 1.0f) << "the last particle may take it past full";
  // The area's height stops at 1 although the level has gone slightly beyond it, to about 100.099
  // / 100.
  EXPECT_FLOAT_EQ(cup.triggerArea->localScale().y, 1.0f);
  // Full: refused, nothing changes.
  const float full = cup.number;
  EXPECT_FALSE(cup.AddWater(0.1f, DrinkName::Fanta, Color::White()));
  EXPECT_EQ(cup.number, full);
  // The accepted Sprite particle is counted whole, and the refused Fanta one must leave its kind's
  // amount as it was.
  EXPECT_FLOAT_EQ(cup.currentHaveDrinkNumber.at(DrinkName::Sprite), 0.1f);
  EXPECT_NEAR(cup.currentHaveDrinkNumber.at(DrinkName::Fanta), 99.999f, 0.0005f);
}

TEST_F(CupTest, TheTriggerAreaDropsToAHundredthAndGrowsBackWithTheFill) {
  cup.AddWater(0.1f, DrinkName::Fanta, Color::White());
  // One particle is 0.1 / 100 = 0.001 of the cup, so the expected 0.01 is a lower limit on the
  // height. With 200 particles the fill is 20 / 100 and the height follows it at 0.2.
  EXPECT_FLOAT_EQ(cup.triggerArea->localScale().y, 0.01f);
  for (int i = 0; i < 199; ++i) cup.AddWater(0.1f, DrinkName::Fanta, Color::White());
  EXPECT_NEAR(cup.triggerArea->localScale().y, 0.2f, 1e-4f);
  EXPECT_EQ(cup.triggerArea->localScale().x, 1);
}

TEST_F(CupTest, TheFirstKindSetsTheColourAndLaterOnesMixATenthOfTheWay) {
  const Color fanta{255 / 255.0f, 232 / 255.0f, 189 / 255.0f, 0.4f};
  const Color redBull{190 / 255.0f, 130 / 255.0f, 114 / 255.0f, 0.4f};
  // The particle's own colour plays no part.
  cup.AddWater(0.1f, DrinkName::Fanta, Color{0, 0, 1, 1});
  EXPECT_EQ(cup.liquidVolume->surfaceColor, fanta);
  EXPECT_EQ(cup.liquidVolume->bodyColor, fanta);
  cup.AddWater(0.1f, DrinkName::RedBull, Color{0, 0, 1, 1});
  // The mix starts from the current colour and goes a tenth towards the new kind: red goes from
  // 255 to 255 - 6.5 = 248.5, out of 255.
  const Color mixed = Color::Lerp(fanta, redBull, 0.1f);
  EXPECT_EQ(cup.liquidVolume->surfaceColor, mixed);
  EXPECT_EQ(cup.liquidVolume->bodyColor, mixed);
}

TEST_F(CupTest, TheGlassShowsEachKindAsABandInTheOrderTheKindsFirstArrived) {
  const Color brown{0.3f, 0.15f, 0.1f, 0.5f}, green{0.6f, 0.9f, 0.5f, 1};
  for (int i = 0; i < 3; ++i) cup.AddWater(0.1f, DrinkName::CocaCola, brown);
  for (int i = 0; i < 2; ++i) cup.AddWater(0.1f, DrinkName::Sprite, green);
  cup.AddWater(0.1f, DrinkName::CocaCola, brown);  // thickens the bottom band
  // CocaCola arrived in two runs but keeps a single band of about 0.4, below Sprite's 0.2, since a
  // band belongs to a kind and not to a run.
  const auto bands = cup.liquidVolume->bands();
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0].key, static_cast<int>(DrinkName::CocaCola));
  EXPECT_EQ(bands[0].color, (Color{0.3f, 0.15f, 0.1f, 1})) << "opaque, in the particle's colour";
  EXPECT_FLOAT_EQ(bands[0].amount, cup.currentHaveDrinkNumber.at(DrinkName::CocaCola));
  EXPECT_EQ(bands[1].key, static_cast<int>(DrinkName::Sprite));
  EXPECT_FLOAT_EQ(bands[1].amount, cup.currentHaveDrinkNumber.at(DrinkName::Sprite));
  // A full cup refuses, and its bands stay as they were.
  for (int i = 0; i < 1000; ++i) cup.AddWater(0.1f, DrinkName::Sprite, green);
  EXPECT_FALSE(cup.AddWater(0.1f, DrinkName::Fanta, green));
  EXPECT_EQ(cup.liquidVolume->bands().size(), 2u);
  OrvoFramework::EventManager::OrvoInstance()->Send<OrvoFramework::ReStartEvent>();
  EXPECT_TRUE(cup.liquidVolume->bands().empty());
  // Sprite was the second band before the restart; finding it at index 0 now shows that the order
  // of arrival is forgotten too.
  cup.AddWater(0.1f, DrinkName::Sprite, green);
  EXPECT_EQ(cup.liquidVolume->bands()[0].key, static_cast<int>(DrinkName::Sprite))
      << "the first after a reset";
}

TEST_F(CupTest, FillingVibratesAtMostEveryTenthOfASecondButNotOnTheFirstParticle) {
  Frames(10);  // 0.2 s since the cup started
  cup.AddWater(0.1f, DrinkName::Fanta, Color::White());
  EXPECT_TRUE(HapticCalls().empty()) << "the first particle after a reset";
  // The clock is already past 0.1 s, so the second particle vibrates and sets it back; the third,
  // in the same frame, finds it at zero and stays silent.
  cup.AddWater(0.1f, DrinkName::Fanta, Color::White());
  cup.AddWater(0.1f, DrinkName::Fanta, Color::White());
  EXPECT_EQ(HapticCalls(), (std::vector<std::string>{"Continuous"}));
  const auto& e = events.events.back().fields;
  EXPECT_FLOAT_EQ(e.value("intensity", 0.0f), 0.3f);
  EXPECT_FLOAT_EQ(e.value("sharpness", 0.0f), 0.23f);
  EXPECT_FLOAT_EQ(e.value("duration", 0.0f), 0.001f);
  Frames(5);  // exactly 0.1 s: not more than the interval yet
  cup.AddWater(0.1f, DrinkName::Fanta, Color::White());
  EXPECT_EQ(HapticCalls().size(), 1u);
  // The sixth frame brings the clock to 0.12 s, which is past the interval, so the next particle
  // vibrates.
  Frames(1);
  cup.AddWater(0.1f, DrinkName::Fanta, Color::White());
  EXPECT_EQ(HapticCalls().size(), 2u);
}

TEST_F(CupTest, ARestartEmptiesTheCupButKeepsTheVibrationClock) {
  for (int i = 0; i < 30; ++i) cup.AddWater(0.1f, DrinkName::Onanpai, Color::White());
  cup.haveIce = true;
  // These frames make the clock differ from zero, so a restart that cleared it would fail the
  // comparison below.
  Frames(3);
  const float clock = cup.vibraInter;
  OrvoFramework::EventManager::OrvoInstance()->Send<OrvoFramework::ReStartEvent>();
  EXPECT_EQ(cup.number, 0);
  EXPECT_FALSE(cup.haveIce);
  EXPECT_EQ(cup.text->text, "0%");
  EXPECT_EQ(cup.currentHaveDrinkNumber.at(DrinkName::Onanpai), 0);
  EXPECT_EQ(cup.vibraInter, clock);
  // Once the cup's object is gone it no longer listens.
  Destroy(cup.sceneObject());
  Frames(1);
  // This passes if the send simply returns. The cup reference now points at a destroyed component,
  // so nothing may be read through it here.
  OrvoFramework::EventManager::OrvoInstance()->Send<OrvoFramework::ReStartEvent>();
}

}  // namespace
