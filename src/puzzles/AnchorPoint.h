#pragma once
// AnchorPoint: one end of a lines puzzle's pair, a plain record held in
// PuzzleLines::anchorPoints. Level data: index, gridPosition, image and the
// references into the anchor's square (built by the lines builder at bake
// time with Init). Run time only: completePath (shared by both anchors of a
// linked pair; null until first linked), gridSize and isActive.
//
// The square: a coloured image (`squareImage`) whose first child shows the
// sprite, and a button whose text object (`buttonText`) covers the square
// and is its only raycast target: the label a drag starts and ends on.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Reflection.h"
#include "puzzles/LinesTypes.h"

namespace tv {

class Button;
class Canvas;
class PuzzleLines;
class PuzzleManager;
class RectTransform;
class UIImage;

using LinePath = std::vector<LineSegment>;
// Makes a new square from the manager's templates (collider: the cell
// template, else the plain one), unparented; null when it cannot.
using SquareMaker = std::function<RectTransform*(bool collider)>;

struct AnchorPoint {
  int index = 0;
  int gridPosition = 0;
  std::string image;  // sprite path, PuzzleManager.lineAnchors[index - 1]
  Ref<UIImage> squareImage;
  Ref<RectTransform> square;
  Ref<Button> button;
  Ref<GameObject> buttonText;
  Ref<PuzzleLines> myPuzzle;
  Ref<Canvas> canvas;
  // Run time.
  std::shared_ptr<LinePath> completePath;
  int gridSize = 0;
  bool isActive = true;

  bool IsActive() const { return isActive; }
  void SetActive(bool state) { isActive = state; }
  LinePath* CompletePath() const { return completePath.get(); }

  // Layout of the square (bake time): with refresh the existing `square` is
  // laid out again, else a new one is made with `make`. False when the
  // square, its image, child image, button or text is missing.
  bool Init(int pos, int val, int size, PuzzleLines& puzzle, bool refresh, const PuzzleManager& manager,
            const SquareMaker& make);
  // Size s x s at the cell centre of `gridPosition`.
  void Refresh(const PuzzleManager& manager);

  static void Reflect(Reflector<AnchorPoint>& r);
};

}  // namespace tv
