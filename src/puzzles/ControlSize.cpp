/*
 * Projects the corners of a puzzle's exit and help buttons through the puzzle camera and turns the
 * resulting pixel rectangle into millimetres. MeasurePuzzleControls gets the pose and control
 * placement for the screen's aspect and measures each button. The content rule runs it for two
 * screen shapes and reports controls that are off screen or too small. Nothing in the scene is
 * modified.
 */
#include "puzzles/ControlSize.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/PhoneSize.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/PuzzleBase.h"
#include "puzzles/PuzzleManager.h"

namespace tv {
namespace {

constexpr float DEFAULT_FOV = 60.0f;

// The control's screen rectangle around its four corners: the smaller side
// in pixels, and whether it lies inside the screen; empty when a corner is
// not in front of the camera.
std::optional<ControlSize> OnScreen(const RectTransform& element, std::optional<Vector2> placedAt, const CameraPose& view,
                                    float fieldOfView, int width, int height) {
  const UIRect r = element.rect();
  const Vector3 corners[4] = {{r.xMin(), r.yMin(), 0}, {r.xMax(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}};
  // Focal length in pixels, from the vertical field of view: a height of 720 at 60 degrees gives
  // 360 / tan(30°), about 623.5. A point 0.1 to the right at depth 2 then lands about 31 pixels
  // from the centre.
  const float focal = static_cast<float>(height) * 0.5f / std::tan(fieldOfView * 0.5f * 3.14159265f / 180.0f);
  const Quaternion toCamera = Quaternion::Inverse(view.rotation);
  // Uses the placement chosen for this screen shape when there is one, else the element's own
  // layout.
  const Matrix4 laidOut = placedAt ? element.LaidOutLocalToWorldAt(*placedAt) : element.LaidOutLocalToWorld();
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    const Vector3 q = toCamera * (laidOut.MultiplyPoint3x4(corners[i]) - view.position);
    // Guards the division by q.z below. One corner at or behind the camera makes the whole control
    // unmeasurable, and the negated test also rejects NaN.
    if (!(q.z > 1e-4f)) return std::nullopt;
    const float x = focal * q.x / q.z, y = focal * q.y / q.z;
    // The first corner seeds the bounds; starting from the zeros above would always include the
    // screen centre.
    minX = i == 0 ? x : std::min(minX, x);
    maxX = i == 0 ? x : std::max(maxX, x);
    minY = i == 0 ? y : std::min(minY, y);
    maxY = i == 0 ? y : std::max(maxY, y);
  }
  const float halfW = static_cast<float>(width) * 0.5f, halfH = static_cast<float>(height) * 0.5f;
  ControlSize size;
  // The bounds are aligned to the screen axes, so a control seen at an angle is measured by its
  // enclosing rectangle.
  size.millimetres = PhoneSize::UnitsToMillimetres(std::min(maxX - minX, maxY - minY), static_cast<float>(width),
                                                   static_cast<float>(height));
  // Coordinates are relative to the screen centre, so a width of 1280 allows -640 to 640. Touching
  // the edge counts as inside.
  size.onScreen = minX >= -halfW && maxX <= halfW && minY >= -halfH && maxY <= halfH;
  return size;
}

// Searches depth first, the object itself before its children, and does not test whether objects
// are active.
const Button* FirstButtonUnder(const GameObject& object) {
  if (const Button* b = object.GetComponent<Button>()) return b;
  for (const Transform* child : object.transform().children())
    if (const Button* b = FirstButtonUnder(child->gameObject())) return b;
  return nullptr;
}

// Empty for a missing button, or for one whose transform is not a RectTransform and so has no
// rectangle to project.
std::optional<ControlSize> Measure(const Button* button, std::optional<Vector2> placedAt, const CameraPose& view, float fov,
                                   int width, int height) {
  if (!button) return std::nullopt;
  const auto* rect = dynamic_cast<const RectTransform*>(&button->transform());
  if (!rect) return std::nullopt;
  return OnScreen(*rect, placedAt, view, fov, width, height);
}

const PuzzleManager* ManagerOf(const Scene* scene) {
  if (!scene) return nullptr;
  // A static member function can call itself by name, which the recursion needs.
  struct Search {
    static const PuzzleManager* In(const GameObject& o) {
      if (const PuzzleManager* m = o.GetComponent<PuzzleManager>()) return m;
      for (const Transform* child : o.transform().children())
        if (const PuzzleManager* m = In(child->gameObject())) return m;
      return nullptr;
    }
  };
  // Roots are searched in scene order and the first manager found wins; null roots are skipped.
  for (const GameObject* root : scene->roots)
    if (const PuzzleManager* m = root ? Search::In(*root) : nullptr) return m;
  return nullptr;
}

// Rounds to one decimal for the message only; the size check compares the unrounded value.
std::string Millimetres(float mm) {
  std::ostringstream s;
  s.precision(1);
  s << std::fixed << mm;
  return s.str();
}

void CheckTouchTargets(const Component& component, ContentReport& report) {
  const auto* puzzle = dynamic_cast<const PuzzleBase*>(&component);
  if (!puzzle) return;
  const GameObject* view = puzzle->cameraTarget.Get();
  if (!view) return;  // no puzzle view to measure at
  float fov = DEFAULT_FOV;
  // The default stays in use when either the manager or its camera is missing.
  if (const PuzzleManager* manager = ManagerOf(puzzle->gameObject().scene()))
    if (const Camera* camera = manager->puzzleCamera.Get()) fov = camera->fieldOfView;
  struct Screen {
    int width, height;
    const char* name;
  };
  for (const Screen screen : {Screen{1280, 720, "landscape"}, Screen{720, 1280, "portrait"}}) {
    const PuzzleControlSizes sizes = MeasurePuzzleControls(*puzzle, fov, screen.width, screen.height);
    const std::pair<const char*, std::optional<ControlSize>> controls[] = {{"exitButton", sizes.exit},
                                                                           {"helpButtonGO", sizes.help}};
    for (const auto& [field, size] : controls) {
      // An empty size means the control is not set up or could not be projected, and it is passed
      // over without a report.
      if (!size) continue;
      const std::string where = std::string(" at the puzzle view in ") + screen.name + " on a 6-inch phone";
      // Being off screen takes precedence over size, so a control gets at most one report per
      // orientation.
      if (!size->onScreen)
        report.Add(component, field, "touch-target-size", "not wholly on screen" + where);
      else if (size->millimetres < PhoneSize::MIN_TOUCH_MM)
        report.Add(component, field, "touch-target-size",
                   Millimetres(size->millimetres) + " mm" + where + "; at least " +
                       Millimetres(PhoneSize::MIN_TOUCH_MM) + " mm");
    }
  }
}

}  // namespace

PuzzleControlSizes MeasurePuzzleControls(const PuzzleBase& puzzle, float fieldOfViewDegrees, int width, int height) {
  PuzzleControlSizes sizes;
  // The size test also protects the aspect division below. Both results stay empty in this case.
  if (!puzzle.cameraTarget.Get() || width <= 0 || height <= 0) return sizes;
  // 1280 x 720 gives about 1.78 and 720 x 1280 gives 0.5625, so the pose and the placements can
  // differ between the two.
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const CameraPose view = puzzle.ViewPose(aspect);
  const PuzzleBase::ControlPlacement placed = puzzle.ControlsFor(aspect);
  sizes.exit = Measure(puzzle.exitButton.Get(), placed.exit, view, fieldOfViewDegrees, width, height);
  const GameObject* helpButton = puzzle.helpButtonGO.Get();
  if (helpButton && puzzle.helpDeskGO.Get())
    sizes.help = Measure(FirstButtonUnder(*helpButton), placed.help, view, fieldOfViewDegrees, width, height);
  return sizes;
}

void RegisterPuzzleContentRules() {
  // The dynamic_cast predicate matches every class derived from PuzzleBase, so a new puzzle kind
  // needs no registration of its own.
  ContentRuleRegistry::Get().RegisterMatching(
      "touch-target-size", [](const Component& c) { return dynamic_cast<const PuzzleBase*>(&c) != nullptr; },
      CheckTouchTargets);
}

}  // namespace tv
