/*
 * Turns button presses and slider moves into edits of the comfort options. Each handler passes a
 * small edit to Change, which tries it on a copy, hands the result to GameSettings, marks it
 * unsaved and redraws the page through Show. Writing is left to WriteIfChanged, reached from
 * OnDisable and from the pause callback, so dragging a slider does not cause a write at each step.
 */
#include "gui/ComfortPage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/AudioMenu.h"
#include "core/GameSettings.h"
#include "platform/base/Log.h"
#include "world/PlayerController.h"

namespace tv {

namespace {

void PlayClick() {
  if (AudioMenu* menu = AudioMenu::Instance()) menu->PlayDefaultClick();
}

void SetLabel(const Ref<Text>& label, std::string text) {
  if (Text* t = label.Get()) t->SetText(std::move(text));
}

const char* OnOff(bool on) { return on ? ComfortPage::ON_TEXT : ComfortPage::OFF_TEXT; }

std::string Degrees(float value) { return std::to_string(static_cast<int>(std::lround(value))) + "\xC2\xB0"; }

// Rounded to the nearest whole percent: a scale of 1.254 reads 125 %.
std::string Percent(float scale) { return std::to_string(static_cast<int>(std::lround(scale * 100.0f))) + " %"; }

// The field of view the page shows while the option is empty: the bound level's.
float ShownFieldOfView(const ComfortOptions& options) {
  // A chosen option wins; otherwise the level's own value when a player with a camera exists,
  // otherwise the fixed fallback.
  if (options.fieldOfView) return *options.fieldOfView;
  if (PlayerController* player = PlayerController::Instance(); player && player->M_Camera())
    return player->sceneFieldOfView();
  return ComfortPage::FALLBACK_FIELD_OF_VIEW;
}

}  // namespace

void ComfortPage::CheckFields() {
  // Unset names are gathered into one line. This only reports; the code that uses a field tests
  // its handle itself.
  const std::pair<bool, const char*> fields[] = {
      {panelBox.Get() != nullptr, "panelBox"},
      {leftHandedLabel.Get() != nullptr, "leftHandedLabel"},
      {invertLookLabel.Get() != nullptr, "invertLookLabel"},
      {reduceMotionLabel.Get() != nullptr, "reduceMotionLabel"},
      {symbolsOnLinesLabel.Get() != nullptr, "symbolsOnLinesLabel"},
      {forgivingDrawingLabel.Get() != nullptr, "forgivingDrawingLabel"},
      {fieldOfViewSlider.Get() != nullptr, "fieldOfViewSlider"},
      {fieldOfViewValue.Get() != nullptr, "fieldOfViewValue"},
      {textScaleSlider.Get() != nullptr, "textScaleSlider"},
      {textScaleValue.Get() != nullptr, "textScaleValue"},
  };
  std::string missing;
  for (const auto& [set, name] : fields)
    if (!set) missing += missing.empty() ? name : std::string(", ") + name;
  if (!missing.empty()) LogWarning("ComfortPage: unset ", missing, "; those controls are left out");
}

void ComfortPage::Open() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) {
    LogWarning("ComfortPage: no GameSettings; the page does not open");
    return;
  }
  CheckFields();
  PlayClick();
  // Filled in before the page is activated, so it appears with current values. _unsaved is not
  // reset on opening, so a write that failed earlier stays due.
  Show(settings->comfort);
  if (GameObject* box = panelBox.Get()) box->SetActive(false);
  gameObject().SetActive(true);
}

void ComfortPage::Back() {
  PlayClick();
  // OnDisable writes and gives the box back.
  gameObject().SetActive(false);
}

void ComfortPage::OnDisable() {
  // Torn down with its scene: the box goes too, nothing is to be shown again.
  if (!IsDestroyed())
    if (GameObject* box = panelBox.Get()) box->SetActive(true);
  WriteIfChanged();
}

void ComfortPage::OnApplicationPause(bool paused) {
  // The process may not come back from the background with the page still open.
  if (paused) WriteIfChanged();
}

void ComfortPage::WriteIfChanged() {
  if (!_unsaved) return;
  GameSettings* settings = GameSettings::Instance();
  // The flag falls only after SaveComfort reports success; with GameSettings missing or already
  // destroyed during teardown it stays set.
  if (settings && !settings->IsDestroyed() && settings->SaveComfort()) _unsaved = false;
}

void ComfortPage::Show(const ComfortOptions& o) {
  SetLabel(leftHandedLabel, OnOff(o.leftHanded));
  SetLabel(invertLookLabel, OnOff(o.invertLook));
  SetLabel(reduceMotionLabel, OnOff(o.reduceMotion));
  SetLabel(symbolsOnLinesLabel, OnOff(o.symbolsOnLines));
  SetLabel(forgivingDrawingLabel, OnOff(o.forgivingDrawing));
  const float fov = ShownFieldOfView(o);
  // Set without notifying, because a notification that reached OnFieldOfViewChanged would turn the
  // level's value shown here into a chosen option.
  if (Slider* s = fieldOfViewSlider.Get()) s->SetValueWithoutNotify(fov);
  SetLabel(fieldOfViewValue, Degrees(fov));
  if (Slider* s = textScaleSlider.Get()) s->SetValueWithoutNotify(o.textScale);
  SetLabel(textScaleValue, Percent(o.textScale));
}

void ComfortPage::Change(const std::function<void(ComfortOptions&)>& edit) {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) {
    LogWarning("ComfortPage: no GameSettings; the option is not changed");
    return;
  }
  // Edits a copy so that it can be compared: an edit that leaves the options equal is neither
  // applied nor marked unsaved.
  ComfortOptions options = settings->comfort;
  edit(options);
  if (options == settings->comfort) return;
  settings->SetComfort(options);
  _unsaved = true;
  Show(settings->comfort);
}

void ComfortPage::OnLeftHandedButton() {
  PlayClick();
  Change([](ComfortOptions& o) { o.leftHanded = !o.leftHanded; });
}

void ComfortPage::OnInvertLookButton() {
  PlayClick();
  Change([](ComfortOptions& o) { o.invertLook = !o.invertLook; });
}

void ComfortPage::OnReduceMotionButton() {
  PlayClick();
  Change([](ComfortOptions& o) { o.reduceMotion = !o.reduceMotion; });
}

void ComfortPage::OnSymbolsOnLinesButton() {
  PlayClick();
  Change([](ComfortOptions& o) { o.symbolsOnLines = !o.symbolsOnLines; });
}

void ComfortPage::OnForgivingDrawingButton() {
  PlayClick();
  Change([](ComfortOptions& o) { o.forgivingDrawing = !o.forgivingDrawing; });
}

void ComfortPage::OnFieldOfViewChanged() {
  const Slider* s = fieldOfViewSlider.Get();
  if (!s) return;
  // The slider's own range need not match the option's: with 50 to 90 allowed, 95 is stored as 90,
  // and dragging on past the end then changes nothing.
  const float value = std::clamp(s->value(), ComfortOptions::MIN_FIELD_OF_VIEW, ComfortOptions::MAX_FIELD_OF_VIEW);
  Change([value](ComfortOptions& o) { o.fieldOfView = value; });
}

void ComfortPage::OnTextScaleChanged() {
  const Slider* s = textScaleSlider.Get();
  if (!s) return;
  // The scale is a factor, 1 for 100 %, so with the limit at 150 % a slider at 1.6 stores 1.5.
  const float value = std::clamp(s->value(), ComfortOptions::MIN_TEXT_SCALE, ComfortOptions::MAX_TEXT_SCALE);
  Change([value](ComfortOptions& o) { o.textScale = value; });
}

}  // namespace tv
