/*
 * Runs what level scripts have in common: checking the save key, passing availability along the
 * hint list, handing the view back after a rise, and ending the level. RunLevelEnd is the centre:
 * a subclass calls it per frame with its own timer and flag, and past two thresholds it first
 * finishes the level, which starts the camera outro, and then loads the next scene. That order
 * matters, because CompleteLevel has to run before LoadLevel(-1) picks the level. The GUI, puzzle
 * manager, settings and player are looked up afresh in each call and may be null.
 */
#include "world/LevelBase.h"

#include <string>
#include <utility>

#include "core/GameSettings.h"
#include "gui/GameGUI.h"
#include "platform/base/Log.h"
#include "platform/engine/ContentRules.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/CameraGlide.h"
#include "puzzles/PuzzleManager.h"
#include "world/Door.h"
#include "world/PlayerController.h"

namespace tv {

namespace {

// Awake and the content rule both ask this, so they agree on which keys count as unset.
bool IsDefaultId(const std::string& id) { return id.empty() || id == LevelBase::DEFAULT_LEVEL_ID; }

}  // namespace

std::string LevelBase::Describe() const {
  const Scene* scene = gameObject().scene();
  return std::string(TypeName().empty() ? "LevelBase" : TypeName()) + " of scene '" +
         (scene ? scene->name : std::string("?")) + "' on '" + gameObject().name + "'";
}

void LevelBase::Awake() {
  if (IsDefaultId(LEVEL_ID))
    LogError(Describe(), ": LEVEL_ID is ", LEVEL_ID.empty() ? "empty" : "the default \"level\"",
             "; this level's progress shares its save key with any other level that has it");
}

HintBase* LevelBase::HintAt(int index) const {
  if (index < 0 || index >= static_cast<int>(hints.size())) return nullptr;
  return hints[static_cast<size_t>(index)].Get();
}

// The reported index only picks the hint to switch off; the one to switch on comes from the count.
// With _currentHintIndex 0 and index 2 reported, hints[2] goes off, the count becomes 1 and
// hints[1] comes on. Reporting the same index twice advances the count twice.
void LevelBase::SetHintCompleted(int index) {
  if (index < 0 || index >= static_cast<int>(hints.size()))
    LogWarning(Describe(), ": SetHintCompleted(", index, ") is outside the ", hints.size(),
               " hints; nothing made unavailable");
  else if (HintBase* hint = HintAt(index))
    hint->SetAvailable(false);
  else
    LogWarning(Describe(), ": hints[", index, "] is empty; nothing made unavailable");
  // Hints are completed in list order, whichever index was reported.
  _currentHintIndex += 1;
  if (_currentHintIndex >= static_cast<int>(hints.size())) return;
  if (HintBase* next = HintAt(_currentHintIndex))
    next->SetAvailable(true);
  else
    LogWarning(Describe(), ": hints[", _currentHintIndex, "] is empty; no hint made available");
}

void LevelBase::GiveViewBackAfterRise() {
  GameGUI* gui = GameGUI::Instance();
  Camera* puzzleCamera = CameraMoves::PuzzleCamera();
  if (!gui || !puzzleCamera || !puzzleCamera->enabled() || gui->IsSolvingPuzzle()) return;
  if (PuzzleManager* manager = PuzzleManager::Instance())
    for (const Ref<PuzzleBase>& puzzle : manager->puzzles)
      if (const PuzzleBase* p = puzzle.Get(); p && (p->IsActive() || p->isPanning)) return;
  gui->cameraMoves().EndLook();
  gui->GoToFPSCamera();
}

void LevelBase::PanCameraOutro() { StartSequence(IE_PanCameraOutro()); }

Sequence LevelBase::IE_PanCameraOutro() {
  GameObject* target = cameraOutroTarget.Get();
  PuzzleManager* manager = PuzzleManager::Instance();
  Camera* puzzleCamera = manager ? manager->puzzleCamera.Get() : nullptr;
  PlayerController* player = PlayerController::Instance();
  Camera* playerCamera = player ? player->M_Camera() : nullptr;
  if (!target || !puzzleCamera || !playerCamera) {
    LogWarning(Describe(), ": no ",
               !target ? "cameraOutroTarget" : !puzzleCamera ? "puzzle camera" : "player camera",
               "; the level ends without its camera outro");
    co_return;
  }
  const CameraPose start = PoseOf(*playerCamera);
  const CameraPose end{target->transform().position(), target->transform().rotation()};
  // The pose is set before the camera is enabled, so its first frame matches the player's view and
  // the change of camera does not show.
  SetPose(*puzzleCamera, start);
  puzzleCamera->SetEnabled(true);
  player->SetControlsState(false, true);

  CameraGlide glide;
  glide.duration = OUTRO_SECONDS;
  glide.position = glide.rotation = GlidePath::Spherical;
  // Looks the GUI up on each call instead of capturing a pointer that could outlive it. With no
  // GUI the glide runs to its end.
  glide.proceed = [] {
    GameGUI* gui = GameGUI::Instance();
    return !gui || !gui->goingToMenu();
  };
  co_await IE_GlideCamera(Ref<Camera>(puzzleCamera), start, end, std::move(glide));
}

void LevelBase::RunLevelEnd(bool doorPuzzleCompleted, bool& levelFinished, float& timer, const Ref<Door>& endLevelDoor,
                            const LevelEndSteps& steps) {
  if (!doorPuzzleCompleted) return;
  GameGUI* gui = GameGUI::Instance();
  if (!_levelEndBegun) {
    _levelEndBegun = true;
    // No way to the menu (or a hint) in the seconds before the next level loads.
    if (gui) gui->HideHudForLevelEnd();
  }
  timer += Time::deltaTime;
  // The timer stays past the threshold on later frames, so levelFinished is what keeps this block
  // to one run. A long frame that takes the timer from 0.5 to 6 passes both thresholds in one
  // call, and the finish still comes first.
  if (timer > LEVEL_END_FINISH_SECONDS && !levelFinished) {
    levelFinished = true;
    // Calling an empty std::function throws, hence the test for levels that have no extra.
    if (steps.beforeDoor) steps.beforeDoor();
    if (Door* door = endLevelDoor.Get())
      door->Open();
    else
      LogWarning(Describe(), ": no endLevelDoor; the level ends without opening it");
    if (GameSettings* settings = GameSettings::Instance())
      settings->CompleteLevel();
    else
      LogError(Describe(), ": no GameSettings; the level's completion is not saved");
    if (gui) {
      gui->Fade(LEVEL_END_FADE_DELAY, true);
      if (steps.showLoading) gui->ActivateLoading(LEVEL_END_LOADING_DELAY);
    }
    PanCameraOutro();
  }
  if (timer > LEVEL_END_LOAD_SECONDS) {
    // Comes before the menu test, so the frame tick ends on both ways out and the load is not
    // asked for again.
    SetEnabled(false);
    if (gui && gui->goingToMenu()) {
      LogInfo(Describe(), ": the next level is not loaded, the way to the menu has begun");
      return;
    }
    if (GameSettings* settings = GameSettings::Instance()) settings->LoadLevel(-1);
  }
}

void LevelBase::RegisterContentRules(std::string typeName) {
  // The static_cast holds only if typeName names a LevelBase kind. An unset id is reported but not
  // claimed, so two levels left on the default get one finding each and no clash on top.
  ContentRuleRegistry::Get().Register(typeName, "level-id-set", [](const Component& c, ContentReport& report) {
    const auto& level = static_cast<const LevelBase&>(c);
    if (IsDefaultId(level.LEVEL_ID))
      report.Add(c, "LEVEL_ID", "level-id-set",
                 level.LEVEL_ID.empty() ? "empty; every level needs its own save key"
                                        : "the default \"level\"; every level needs its own save key");
    else
      report.Claim(c, "LEVEL_ID", "level-id-unique", level.LEVEL_ID);
  });
}

}  // namespace tv
