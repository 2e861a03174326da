// The strike over a channel's speaker follows its slider: shown at or below
// the volume that turns the channel off, hidden above, whoever moves it.
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "gui/SliderOffMark.h"
#include "platform/ui/Slider.h"

using namespace tv;

namespace {

class SliderOffMarkTest : public test::GuiTest {
 protected:
  // Builds a row with a slider and a speaker side by side, the strike being a child of the
  // speaker. The strike starts hidden, so a test sees it only if the mark switches it on. Each
  // call points slider and strike at the new row.
  SliderOffMark& MakeSpeaker() {
    RectTransform& row = MakeRect("Row");
    slider = &RectTransform::Create("Slider", &row).gameObject().AddComponent<Slider>();
    GameObject& speaker = RectTransform::Create("Speaker", &row).gameObject();
    strike = &RectTransform::Create("Off", &speaker.transform()).gameObject();
    strike->SetActive(false);
    SliderOffMark& mark = speaker.AddComponent<SliderOffMark>();
    mark.slider = slider;
    mark.mark = strike;
    return mark;
  }
  Slider* slider = nullptr;
  GameObject* strike = nullptr;
};

struct OffCase {
  float value;
  bool struck;
};

class SliderOffMarkCases : public SliderOffMarkTest, public ::testing::WithParamInterface<OffCase> {};

TEST_P(SliderOffMarkCases, TheStrikeShowsAtOrBelowTheOffVolume) {
  MakeSpeaker();
  // Starting above the threshold proves the strike is hidden first, so that a struck case shows a
  // real change.
  slider->SetValue(0.5f);
  Frames(1, 0.02f);
  ASSERT_FALSE(strike->activeSelf());
  slider->SetValue(GetParam().value);
  Frames(1, 0.02f);
  EXPECT_EQ(strike->activeSelf(), GetParam().struck);
  // And back, without anything else telling it.
  slider->SetValueWithoutNotify(GetParam().struck ? 1.0f : 0.0f);
  Frames(1, 0.02f);
  EXPECT_EQ(strike->activeSelf(), !GetParam().struck);
}

// 0.001 is the last volume that still counts as off and 0.0011 the first that does not, so the two
// rows pin the limit and show that it is inclusive.
INSTANTIATE_TEST_SUITE_P(Table, SliderOffMarkCases,
                         ::testing::Values(OffCase{0.0f, true}, OffCase{0.001f, true}, OffCase{0.0011f, false},
                                           OffCase{1.0f, false}));

TEST_F(SliderOffMarkTest, AnUnsetSliderOrMarkLogsOneLineAndLeavesTheMark) {
  SliderOffMark& mark = MakeSpeaker();
  mark.slider = nullptr;
  // Three frames with the same unset field must give one line, not one for each frame.
  Frames(3, 0.02f);
  EXPECT_EQ(LinesContaining("slider is unset"), 1);
  EXPECT_FALSE(strike->activeSelf());

  // A fresh mark is needed, as the first has no slider. From here on slider and strike mean the
  // new row, so the old strike had to be checked above.
  SliderOffMark& other = MakeSpeaker();
  other.mark = nullptr;
  slider->SetValue(0.0f);
  Frames(3, 0.02f);
  EXPECT_EQ(LinesContaining("mark is unset"), 1);
}

}  // namespace
