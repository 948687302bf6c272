/*
 * Checks text measurement, rich text tags and word wrapping with a real font. Labels are measured
 * straight after their fields are set, with no frame in between. Expected sizes are given relative
 * to other measurements, because absolute widths depend on the font.
 */
#include "platform/ui/text.h"

#include "platform/render/detail/font.h"
#include "platform/scene/engine.h"
#include "platform/ui/detail/text_layout.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here keeps the test body from running, so a machine without the font reports
    // skipped tests instead of failed measurements.
    if (detail::DefaultFontPath().empty()) GTEST_SKIP() << "no DejaVu Sans (fonts-dejavu-core) installed";
  }
  Text& Label(std::string s, int size = 30) {
    Text& t = engine.CreateObject("label").AddComponent<Text>();
    t.text = std::move(s);
    t.fontSize = size;
    return t;
  }
  Engine engine;
};

TEST_F(TextTest, PreferredWidthGrowsWithTheTextAndTheFontSize) {
  Text& t = Label("1234");
  float four = t.preferredWidth();
  t.text = "12345678";
  float eight = t.preferredWidth();
  EXPECT_GT(four, 0);
  // The tolerances leave room for rounding widths to pixels; the exact ratio would be 2.
  EXPECT_NEAR(eight, 2 * four, 2);  // digits share one width
  t.fontSize = 60;
  EXPECT_NEAR(t.preferredWidth(), 2 * eight, 4);
  t.bold = true;
  EXPECT_GT(t.preferredWidth(), 2 * eight);
}

TEST_F(TextTest, LinesBreakAtNewlinesAndTheWidestLineCounts) {
  Text& one = Label("12%/");
  Text& two = Label("12%/\n100%");
  Text& wide = Label("100%");
  EXPECT_FLOAT_EQ(two.preferredWidth(), std::max(one.preferredWidth(), wide.preferredWidth()));
  EXPECT_FLOAT_EQ(two.preferredHeight(), 2 * one.preferredHeight());
}

TEST_F(TextTest, RichTextTagsAreNotShown) {
  struct Case {
    std::string in, out;
  };
  // Known tags vanish and their contents stay. A lone less-than sign, an unknown tag or a misspelt
  // one is ordinary text and must come through unchanged.
  const Case cases[] = {
      {"<color='red'>Level 3</color>", "Level 3"},
      {"<color=#ff0000>a</color><b>b</b><i>c</i><size=40>d</size>", "abcd"},
      {"1 < 2 and <unknown> stays", "1 < 2 and <unknown> stays"},
      {"<colour>", "<colour>"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripRichText(c.in), c.out) << c.in;
  Text& tagged = Label("<color='red'>400</color>");
  Text& plain = Label("400");
  EXPECT_FLOAT_EQ(tagged.preferredWidth(), plain.preferredWidth());
  // Now the tags are measured as visible characters, which makes the label wider.
  tagged.richText = false;
  EXPECT_GT(tagged.preferredWidth(), plain.preferredWidth());
}

TEST_F(TextTest, WrappingBreaksBetweenWordsAtTheWidth) {
  detail::TextLayout single, wrapped;
  ASSERT_TRUE(detail::LayoutText("one two three four", 20, false, 0, single));
  ASSERT_TRUE(detail::LayoutText("one two three four", 20, false, single.width / 2 + 5, wrapped));
  ASSERT_EQ(single.lines.size(), 1u);
  EXPECT_GE(wrapped.lines.size(), 2u);
  for (int w : wrapped.widths) EXPECT_LE(w, single.width / 2 + 5);
  std::string joined;
  // Joining with one space restores the input only if a break drops the space it replaces and
  // loses no word.
  for (const std::string& l : wrapped.lines) joined += (joined.empty() ? "" : " ") + l;
  EXPECT_EQ(joined, "one two three four");
}

}  // namespace
