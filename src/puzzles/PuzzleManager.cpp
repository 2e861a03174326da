/*
 * Prepares the puzzle data a level shares and answers lookups into it. Awake drops empty puzzle
 * entries before Start switches off the camera and its effect. The lookups turn a line number or
 * grid width into an index and go through Entry, so a bad number costs a warning and a fallback
 * value instead of a read outside the array.
 */
#include "puzzles/PuzzleManager.h"

#include "platform/base/Log.h"
#include "platform/engine/SceneLoader.h"
#include "puzzles/PuzzleBase.h"

namespace tv {

namespace {

template <typename T>
const T* Entry(const std::vector<T>& items, int index, const char* what, int given) {
  if (index >= 0 && index < static_cast<int>(items.size())) return &items[static_cast<size_t>(index)];
  LogWarning("PuzzleManager: no ", what, " for ", given, " (", items.size(), " entries)");
  return nullptr;
}

}  // namespace

void PuzzleManager::Awake() {
  // Logged before the erase, while i is still the entry's place in the level data.
  for (size_t i = 0; i < puzzles.size(); ++i)
    if (!puzzles[i].Get())
      LogWarning("PuzzleManager on '", gameObject().name, "': puzzles entry ", i, " is empty and is skipped");
  std::erase_if(puzzles, [](const Ref<PuzzleBase>& p) { return !p.Get(); });
}

void PuzzleManager::Start() {
  Camera* camera = puzzleCamera.Get();
  if (!camera) {
    LogWarning("PuzzleManager on '", gameObject().name, "': no puzzle camera");
    puzzleCameraDoF = nullptr;
    return;
  }
  camera->SetEnabled(false);
  DepthOfField* dof = camera->gameObject().GetComponent<DepthOfField>();
  puzzleCameraDoF = dof;
  if (dof) dof->SetEnabled(false);
}

RectTransform* PuzzleManager::InstantiateSquare(bool collider) {
  RectTransform* source = (collider ? gridColliderSquare : gridSquare).Get();
  if (!source) {
    LogWarning("PuzzleManager: the ", collider ? "gridColliderSquare" : "gridSquare",
               " template is missing; no square made");
    return nullptr;
  }
  GameObject* clone = Instantiate(source->gameObject(), nullptr);
  // Also null when the cloned template has no RectTransform.
  return clone ? dynamic_cast<RectTransform*>(&clone->transform()) : nullptr;
}

Color PuzzleManager::LineColor(int line) const {
  const Color* c = Entry(lineColors, line - 1, "line colour", line);
  return c ? *c : Color::White();
}

std::string PuzzleManager::LineAnchor(int line) const {
  const std::string* s = Entry(lineAnchors, line - 1, "anchor sprite", line);
  return s ? *s : std::string();
}

// Width 5 reads entry 2; width 2 gives index -1 and so 0.
float PuzzleManager::SquareSize(int gridWidth) const {
  const float* s = Entry(squareSizes, gridWidth - MIN_GRID_WIDTH, "square size for grid width", gridWidth);
  return s ? *s : 0.0f;
}

float PuzzleManager::SpaceSize(int gridWidth) const {
  const float* s = Entry(spaceSizes, gridWidth - MIN_GRID_WIDTH, "space size for grid width", gridWidth);
  return s ? *s : 0.0f;
}

}  // namespace tv
