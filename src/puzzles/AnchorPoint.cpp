/*
 * Sets up an anchor's square in a lines puzzle and places it on the puzzle's canvas. Init records
 * the grid data, finds or makes the square, links its parts and then calls Refresh for size and
 * position. Refresh can also be called alone to lay the square out again, using the gridSize,
 * gridPosition, square and canvas that are already stored.
 */
#include "puzzles/AnchorPoint.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "puzzles/PuzzleLines.h"
#include "puzzles/PuzzleManager.h"

namespace tv {

// gridSize is not registered, so an anchor read from data has 0 there until other code sets it;
// Refresh depends on it.
void AnchorPoint::Reflect(Reflector<AnchorPoint>& r) {
  r.Field("index", &AnchorPoint::index)
      .Field("gridPosition", &AnchorPoint::gridPosition)
      .Field("image", &AnchorPoint::image)
      .Field("squareImage", &AnchorPoint::squareImage)
      .Field("square", &AnchorPoint::square)
      .Field("button", &AnchorPoint::button)
      .Field("buttonText", &AnchorPoint::buttonText)
      .Field("myPuzzle", &AnchorPoint::myPuzzle)
      .Field("canvas", &AnchorPoint::canvas);
}

// The grid fields, canvas and image are written before the checks, so a false return leaves them
// changed. The colour, sprite and parent are touched only once all parts are found.
bool AnchorPoint::Init(int pos, int val, int size, PuzzleLines& puzzle, bool refresh, const PuzzleManager& manager,
                       const SquareMaker& make) {
  index = val;
  gridPosition = pos;
  myPuzzle = &puzzle;
  gridSize = size;
  canvas = puzzle.myCanvas;
  image = manager.LineAnchor(val);
  RectTransform* sq = refresh ? square.Get() : make(false);
  Canvas* surface = canvas.Get();
  RectTransform* surfaceRT = surface ? surface->rectTransform() : nullptr;
  if (!sq || !surfaceRT) return false;
  square = sq;
  UIImage* img = sq->gameObject().GetComponent<UIImage>();
  Transform* first = sq->GetChild(0);
  UIImage* sprite = first ? first->gameObject().GetComponent<UIImage>() : nullptr;
  Button* b = sq->GetComponentInChildren<Button>(true);
  Text* label = b ? b->transform().GetComponentInChildren<Text>(true) : nullptr;
  if (!img || !sprite || !b || !label) return false;
  squareImage = img;
  img->SetColor(manager.LineColor(val));
  sprite->SetSprite(image);
  button = b;
  buttonText = &label->gameObject();
  sq->SetParent(surfaceRT, false);
  // Refresh then sets the position in the plane; this call supplies the depth.
  sq->SetLocalPosition({0, 0, PuzzleLines::ANCHOR_Z});
  sq->SetLocalScale({1, 1, 1});
  sq->SetLocalRotation(Quaternion::Identity());
  Refresh(manager);
  return true;
}

void AnchorPoint::Refresh(const PuzzleManager& manager) {
  RectTransform* sq = square.Get();
  Canvas* surface = canvas.Get();
  RectTransform* surfaceRT = surface ? surface->rectTransform() : nullptr;
  if (!sq || !surfaceRT) return;
  const Vector2 wh = surfaceRT->size();
  const float s = manager.SquareSize(gridSize);
  const float g = manager.SpaceSize(gridSize);
  // A width of at least 1 keeps the modulo and division below from dividing by zero.
  const int w = gridSize > 0 ? gridSize : 1;
  const int c = gridPosition % w;
  const int r = gridPosition / w;
  sq->SetSizeDelta({s, s});
  // Cells count from the top left, row by row. With gridSize 5, position 7 is column 2, row 1. On
  // a 500 x 500 surface with s = 92 and g = 10, that gives x = -250 + 46 + 204 = 0 and y = 250 -
  // 46 - 102 = 102.
  sq->SetAnchoredPosition({-wh.x / 2 + s / 2 + static_cast<float>(c) * (s + g),
                           wh.y / 2 - s / 2 - static_cast<float>(r) * (s + g)});
  squareImage = sq->gameObject().GetComponent<UIImage>();
}

}  // namespace tv
