#pragma once
// PuzzleManager: the one component per level that holds what every puzzle
// shares: the puzzle camera and its depth-of-field effect, the level's
// puzzles, the line colours and anchor sprites of the lines puzzles, the two
// square templates grid cells and anchor squares are cloned from, and the
// cell and gap sizes per grid width. Reached through Singleton; as it lives
// in the level scene, a reloaded level's manager is found again (the cached
// handle of the unloaded one reads as null).
//
// `puzzles` lists the level's puzzles in level order (the tutorial takes
// entry 0). An empty entry is logged when the manager wakes and dropped, so
// users never meet one.
//
// Start (first activation): the puzzle camera is switched off;
// `puzzleCameraDoF` becomes the depth-of-field effect on the camera's object
// (or none), switched off too. The puzzle camera is then on only while a
// puzzle holds the view.
//
// Indexes from data: line k uses entry k - 1 of `lineColors` / `lineAnchors`;
// a grid of width w uses entry w - 3 of `squareSizes` / `spaceSizes`. The
// arrays are public for the puzzles to read as they are; the accessors below
// check the index, log one line and answer a safe value when it is outside.
// Main thread only.
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/engine/Reflection.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/DepthOfField.h"
#include "platform/math/Color.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/PuzzleBase.h"

namespace tv {

class PuzzleManager : public Singleton<PuzzleManager> {
  TV_COMPONENT(PuzzleManager)
 public:
  // The smallest grid width the size arrays start at.
  static constexpr int MIN_GRID_WIDTH = 3;

  Ref<Camera> puzzleCamera;
  Ref<DepthOfField> puzzleCameraDoF;  // set at start
  std::vector<Ref<PuzzleBase>> puzzles;
  std::vector<Color> lineColors;
  // Sprite (texture path, assets-root relative) of anchor k at entry k - 1.
  std::vector<std::string> lineAnchors;
  Ref<RectTransform> gridSquare;
  Ref<RectTransform> gridColliderSquare;
  std::vector<float> squareSizes;
  std::vector<float> spaceSizes;

  // A new clone of `gridColliderSquare` (collider) or of `gridSquare`, live,
  // with no parent yet (in the active scene); the caller parents it.
  // nullptr (logged) when that template is unset or destroyed.
  RectTransform* InstantiateSquare(bool collider);

  // Line k's colour (entry k - 1); white, logged, when there is none.
  Color LineColor(int line) const;
  // Line k's anchor sprite (entry k - 1); empty, logged, when there is none.
  std::string LineAnchor(int line) const;
  // Cell size / gap for a grid `gridWidth` wide (entry gridWidth - 3);
  // 0, logged, when the arrays have no entry for it.
  float SquareSize(int gridWidth) const;
  float SpaceSize(int gridWidth) const;

  static void Reflect(Reflector<PuzzleManager>& r) {
    r.Field("puzzleCamera", &PuzzleManager::puzzleCamera)
        .Field("puzzles", &PuzzleManager::puzzles)
        .Field("lineColors", &PuzzleManager::lineColors)
        .Field("lineAnchors", &PuzzleManager::lineAnchors)
        .Field("gridSquare", &PuzzleManager::gridSquare)
        .Field("gridColliderSquare", &PuzzleManager::gridColliderSquare)
        .Field("squareSizes", &PuzzleManager::squareSizes)
        .Field("spaceSizes", &PuzzleManager::spaceSizes);
  }

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace tv
