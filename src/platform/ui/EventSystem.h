#pragma once
// EventSystem: turns this frame's touches (Input) into pointer events on UI
// objects. One per World, owned by the UISystem; Process() runs in the Input
// phase, after Input::Update, before physics and Update.
//
// Hit testing: screen-space canvases first (top-most canvas first), then
// world-space canvases through their event camera (the nearest hit along the
// camera ray wins). Within a canvas, later siblings are on top. A graphic is
// hit when raycastTarget is set (whatever its alpha) and no canvas group
// above it has blocksRaycasts off; the top-most one is the raw hit.
//
// Per pointer (a touch, or the mouse as pointer -1):
//  - enter/exit when the raw hit changes (each to the nearest handler of the
//    old/new hit; nothing when both resolve to the same handler); a touch that
//    is released also gets its exit (the mouse, still hovering, does not);
//  - down on press; up, end-drag go to the receivers chosen at the press /
//    begin-drag even when released elsewhere;
//  - click on release when the release point resolves to the same click
//    handler as the press and no drag handled by another object began; an
//    object that handles both the drag and the click gets the click after
//    its drag (the event's `dragging` flag is set then, so a grid that takes
//    taps and drags can ignore it);
//  - begin-drag once the pointer has moved dragThreshold reference pixels
//    (times the first screen canvas' scale) from the press, followed in the
//    same frame by the first drag; then a drag on every frame it moves; a
//    release frame with movement sends its drag before up / end-drag.
// Order on release: drag (if moved), up, click, end-drag, exit.
// Cancelled touches get up, end-drag and exit but no click.
// A component being destroyed (see Component.h) handles nothing.
#include <cstdint>
#include <vector>

#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/UITree.h"

namespace tv {

struct UIRaycastHit {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  Vector2 localPoint;  // in the graphic's local units, pivot-relative
  float distance = 0;  // along the camera ray (world canvases)
};

class EventSystem {
 public:
  EventSystem(World& world, UITree& tree);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The EventSystem of the current World, or nullptr.
  static EventSystem* Current();

  float dragThreshold = 10.0f;  // reference pixels

  // One frame of event routing; reads Input's touches and mouse.
  void Process();

  // The pointer (touch or mouse) is over a raycast-target UI graphic this frame.
  bool IsPointerOverUI(std::int64_t pointerId) const;
  // True when the pointer was pressed in this frame's Process(); `rawHit` is
  // then what the press landed on (nullptr: no UI). Lets later askers reuse
  // the press's hit test instead of casting again.
  bool PressedThisFrame(std::int64_t pointerId, GameObject*& rawHit) const;
  // The top-most raycast-target graphic at a screen point (rebuilds the tree
  // if needed).
  UIRaycastHit Raycast(Vector2 screenPos);
  // Screen point (pixels, y up) -> local point of `element` (pivot-relative),
  // through its canvas (and event camera for world canvases). False when the
  // element is not under an enabled root canvas or the camera is unusable.
  bool ScreenPointToLocal(const Transform& element, Vector2 screenPos, Vector2& local);
  // The screen position of a local point of `element` (tap targets for scripts).
  bool LocalToScreenPoint(const Transform& element, Vector2 local, Vector2& screenPos);

  // Event helpers, also usable by tests: the nearest object from `start`
  // upwards with an active handler of `kind` (nullptr when none).
  static GameObject* FindHandler(GameObject* start, PointerEventKind kind);
  // Calls every handler of `kind` on `target` (not its parents).
  static void Execute(GameObject& target, const PointerEventData& data);

 private:
  struct PointerState {
    std::int64_t id = 0;
    std::int64_t seenFrame = -1;
    std::int64_t pressFrame = -1;
    Vector2 position, pressPosition, lastDragPosition;
    Ref<GameObject> hovered;
    Ref<GameObject> pressedRaw, upReceiver, clickReceiver;
    Ref<GameObject> beginDragReceiver, dragReceiver, endDragReceiver;
    Ref<GameObject> pointerPress, pointerDrag;
    bool pressed = false;
    bool dragging = false;
    bool overUI = false;
  };

  PointerState& State(std::int64_t id);
  void EnsureTree();
  PointerEventData MakeData(const PointerState& p, PointerEventKind kind, Vector2 delta, GameObject* under) const;
  void Send(GameObject* target, const PointerState& p, PointerEventKind kind, Vector2 delta, GameObject* under);
  void UpdateHover(PointerState& p, GameObject* hit);
  void Press(PointerState& p, GameObject* hit);
  void Drag(PointerState& p, GameObject* under);
  void Release(PointerState& p, GameObject* hit, bool canceled);
  void ProcessTouch(const Touch& t);
  void ProcessHover(Vector2 pos);
  void DropPointer(PointerState& p);
  bool CanvasRay(const UICanvasSpan& span, Vector2 screenPos, Vector3& origin, Vector3& dir) const;
  static bool HitNode(const UINode& n, const Vector3& origin, const Vector3& dir, Vector2& local, float& t);

  UITree& _tree;
  std::vector<PointerState> _pointers;
  std::int64_t _frame = 0;
  bool _treeDirty = true;
};

}  // namespace tv
