#pragma once
// ComfortPage: the "More options" page of the pause / settings panel. A
// button per on/off comfort option (its label reads "On" / "Off"), a slider
// for the field of view (50-90 degrees, shown in the label beside it; the
// level's own value while none was chosen) and one for the text size
// (100-150 %). Lives on the page's root, a sibling of the panel's main box:
// Open (the settings page's "More options" button) shows the page in the
// box's place, Back gives the box back. Each control applies its option at
// once through GameSettings::SetComfort. Closing the page — Back, or the page
// going out of sight with the panel (its close, the level end, the way to the
// menu) — writes the options durably once (SaveComfort) when one changed since
// the page opened; a write that fails is tried again at the next close. The
// app going to the background with the page open writes too. Unset fields
// log one line at Open and their control is skipped. Main thread only.
#include <functional>

#include "core/ComfortOptions.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace tv {

class ComfortPage : public Component {
  TV_COMPONENT(ComfortPage)
 public:
  static constexpr const char* ON_TEXT = "On";
  static constexpr const char* OFF_TEXT = "Off";
  // Shown for the field of view while neither the option nor a level gives one.
  static constexpr float FALLBACK_FIELD_OF_VIEW = 60.0f;

  Ref<GameObject> panelBox;
  Ref<Text> leftHandedLabel;
  Ref<Text> invertLookLabel;
  Ref<Text> reduceMotionLabel;
  Ref<Text> symbolsOnLinesLabel;
  Ref<Text> forgivingDrawingLabel;
  Ref<Slider> fieldOfViewSlider;
  Ref<Text> fieldOfViewValue;
  Ref<Slider> textScaleSlider;
  Ref<Text> textScaleValue;

  static void Reflect(Reflector<ComfortPage>& r) {
    r.Field("panelBox", &ComfortPage::panelBox)
        .Field("leftHandedLabel", &ComfortPage::leftHandedLabel)
        .Field("invertLookLabel", &ComfortPage::invertLookLabel)
        .Field("reduceMotionLabel", &ComfortPage::reduceMotionLabel)
        .Field("symbolsOnLinesLabel", &ComfortPage::symbolsOnLinesLabel)
        .Field("forgivingDrawingLabel", &ComfortPage::forgivingDrawingLabel)
        .Field("fieldOfViewSlider", &ComfortPage::fieldOfViewSlider)
        .Field("fieldOfViewValue", &ComfortPage::fieldOfViewValue)
        .Field("textScaleSlider", &ComfortPage::textScaleSlider)
        .Field("textScaleValue", &ComfortPage::textScaleValue)
        .Method("Open", &ComfortPage::Open)
        .Method("Back", &ComfortPage::Back)
        .Method("OnLeftHandedButton", &ComfortPage::OnLeftHandedButton)
        .Method("OnInvertLookButton", &ComfortPage::OnInvertLookButton)
        .Method("OnReduceMotionButton", &ComfortPage::OnReduceMotionButton)
        .Method("OnSymbolsOnLinesButton", &ComfortPage::OnSymbolsOnLinesButton)
        .Method("OnForgivingDrawingButton", &ComfortPage::OnForgivingDrawingButton)
        .Method("OnFieldOfViewChanged", &ComfortPage::OnFieldOfViewChanged)
        .Method("OnTextScaleChanged", &ComfortPage::OnTextScaleChanged);
  }

  // The page shown with the current options, the panel's box hidden.
  void Open();
  // The page hidden (written when changed), the box shown again.
  void Back();
  void OnLeftHandedButton();
  void OnInvertLookButton();
  void OnReduceMotionButton();
  void OnSymbolsOnLinesButton();
  void OnForgivingDrawingButton();
  // The slider's value (clamped to the option's range) becomes the option.
  void OnFieldOfViewChanged();
  void OnTextScaleChanged();
  // An option changed since the page opened and is not written yet.
  bool unsaved() const { return _unsaved; }

 protected:
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

 private:
  void WriteIfChanged();
  void Change(const std::function<void(ComfortOptions&)>& edit);
  void Show(const ComfortOptions& options);
  void CheckFields();
  bool _unsaved = false;
};

}  // namespace tv
