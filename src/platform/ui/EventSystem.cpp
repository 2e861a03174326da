/*
 * Turns each frame's touches and the hovering mouse into handler calls on UI objects. Process
 * takes the touches first, then the mouse, then winds up pointers it did not see this frame. For
 * each pointer a hit test updates the hover, and a press stores the receivers that later drag and
 * release events go to. Routed events pass through Send, which marks the UI tree dirty, so the
 * next hit test or point conversion rebuilds it before use.
 */
#include "platform/ui/EventSystem.h"

#include <cmath>
#include <utility>

#include "platform/engine/Time.h"
#include "platform/ui/EventTrigger.h"

namespace tv {

namespace {

// Pairs each world with its event system for Current(). The pointers do not own anything; the
// constructor adds the entry and the destructor must remove it.
std::vector<std::pair<const World*, EventSystem*>>& Registry() {
  static std::vector<std::pair<const World*, EventSystem*>> r;
  return r;
}

bool Implements(Component* c, PointerEventKind kind) {
  // An EventTrigger answers through its own Handles(), whatever handler interfaces it derives
  // from.
  if (auto* et = dynamic_cast<EventTrigger*>(c)) return et->Handles(kind);
  switch (kind) {
    case PointerEventKind::Enter: return dynamic_cast<IPointerEnterHandler*>(c) != nullptr;
    case PointerEventKind::Exit: return dynamic_cast<IPointerExitHandler*>(c) != nullptr;
    case PointerEventKind::Down: return dynamic_cast<IPointerDownHandler*>(c) != nullptr;
    case PointerEventKind::Up: return dynamic_cast<IPointerUpHandler*>(c) != nullptr;
    case PointerEventKind::Click: return dynamic_cast<IPointerClickHandler*>(c) != nullptr;
    case PointerEventKind::BeginDrag: return dynamic_cast<IBeginDragHandler*>(c) != nullptr;
    case PointerEventKind::Drag: return dynamic_cast<IDragHandler*>(c) != nullptr;
    case PointerEventKind::EndDrag: return dynamic_cast<IEndDragHandler*>(c) != nullptr;
  }
  return false;
}

// The cast results are used unchecked, so Handles() must have accepted the same component and kind
// just before, as Execute ensures.
void Call(Component* c, const PointerEventData& e) {
  switch (e.kind) {
    case PointerEventKind::Enter: dynamic_cast<IPointerEnterHandler*>(c)->OnPointerEnter(e); break;
    case PointerEventKind::Exit: dynamic_cast<IPointerExitHandler*>(c)->OnPointerExit(e); break;
    case PointerEventKind::Down: dynamic_cast<IPointerDownHandler*>(c)->OnPointerDown(e); break;
    case PointerEventKind::Up: dynamic_cast<IPointerUpHandler*>(c)->OnPointerUp(e); break;
    case PointerEventKind::Click: dynamic_cast<IPointerClickHandler*>(c)->OnPointerClick(e); break;
    case PointerEventKind::BeginDrag: dynamic_cast<IBeginDragHandler*>(c)->OnBeginDrag(e); break;
    case PointerEventKind::Drag: dynamic_cast<IDragHandler*>(c)->OnDrag(e); break;
    case PointerEventKind::EndDrag: dynamic_cast<IEndDragHandler*>(c)->OnEndDrag(e); break;
  }
}

// A doomed component handles nothing (the pending-destruction rule in Component.h).
bool Handles(Component& c, PointerEventKind kind) {
  return c.isActiveAndEnabled() && !c.IsDestroyed() && Implements(&c, kind);
}

bool ObjectHandles(const GameObject& g, PointerEventKind kind) {
  for (const auto& c : g.components())
    if (Handles(*c, kind)) return true;
  return false;
}

Matrix4 LocalTRS(const Transform& t) { return Matrix4::TRS(t.localPosition(), t.localRotation(), t.localScale()); }

}  // namespace

EventSystem::EventSystem(World& world, UITree& tree) : _tree(tree) {
  _pointers.reserve(10);
  Registry().emplace_back(&world, this);
}

EventSystem::~EventSystem() {
  auto& r = Registry();
  for (size_t i = 0; i < r.size(); ++i)
    if (r[i].second == this) {
      r.erase(r.begin() + std::ptrdiff_t(i));
      break;
    }
}

EventSystem* EventSystem::Current() {
  if (!World::HasCurrent()) return nullptr;
  const World* w = &World::Current();
  for (auto& [world, es] : Registry())
    if (world == w) return es;
  return nullptr;
}

// The search includes `start` itself, so an inner handler wins over its parents. A null start
// gives nullptr, which lets callers pass a missed hit straight in.
GameObject* EventSystem::FindHandler(GameObject* start, PointerEventKind kind) {
  for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent())
    if (ObjectHandles(t->gameObject(), kind)) return &t->gameObject();
  return nullptr;
}

void EventSystem::Execute(GameObject& target, const PointerEventData& data) {
  // By index: a handler may add components to its own object.
  for (size_t i = 0; i < target.components().size(); ++i) {
    Component* c = target.components()[i].get();
    // Checked right before each call, so a component that an earlier handler disabled or doomed is
    // skipped.
    if (Handles(*c, data.kind)) Call(c, data);
  }
}

// --- hit testing ---------------------------------------------------------------

void EventSystem::EnsureTree() {
  if (!_treeDirty) return;
  _tree.Build(Input::screenWidth(), Input::screenHeight());
  _treeDirty = false;
}

// Gives the ray in the space that UINode::toCanvas maps into: pixels for screen space, canvas
// units for world space. False means that this canvas cannot be hit from that point.
bool EventSystem::CanvasRay(const UICanvasSpan& span, Vector2 s, Vector3& origin, Vector3& dir) const {
  if (span.canvas->isScreenSpace()) {
    origin = Vector3{s.x, s.y, -1.0f};
    dir = Vector3{0, 0, 1};
    return true;
  }
  UICameraView cam;
  if (!span.canvas->EventCameraView(cam)) return false;
  const ViewportRect vp = cam.viewport;
  const float W = float(Input::screenWidth()), H = float(Input::screenHeight());
  const float vx = vp.x * W, vy = vp.y * H, vw = vp.width * W, vh = vp.height * H;
  if (!(vw > 0) || !(vh > 0)) return false;
  // Maps the viewport to -1..1. With a viewport covering the left half of a 1000 pixel wide
  // screen, x = 250 gives 0, while x = 600 gives 1.4 and is turned away below.
  const float nx = (s.x - vx) / vw * 2.0f - 1.0f, ny = (s.y - vy) / vh * 2.0f - 1.0f;
  if (nx < -1 || nx > 1 || ny < -1 || ny > 1) return false;
  const Matrix4 inv = cam.viewProjection.Inverse();
  const Vector3 nearP = inv.MultiplyPoint(Vector3{nx, ny, -1}), farP = inv.MultiplyPoint(Vector3{nx, ny, 1});
  const Matrix4 toCanvas = span.model.Inverse();
  origin = toCanvas.MultiplyPoint3x4(nearP);
  // Left unnormalised on purpose of the later maths: the ray parameter is 0 at the near plane and
  // 1 at the far plane, and keeps that meaning in element space.
  dir = toCanvas.MultiplyVector(farP - nearP);
  return true;
}

bool EventSystem::HitNode(const UINode& n, const Vector3& origin, const Vector3& dir, Vector2& local, float& t) {
  // In the element's own space its graphic lies in the plane z = 0, so the hit is where the ray's
  // z reaches zero.
  const Matrix4 inv = n.toCanvas.Inverse();
  const Vector3 lo = inv.MultiplyPoint3x4(origin), ld = inv.MultiplyVector(dir);
  // A ray parallel to the plane has no single crossing, and the division below would blow up.
  if (std::fabs(ld.z) < 1e-12f) return false;
  // For an unrotated screen-space element at depth 0 with z scale 1, lo.z = -1 and ld.z = 1 give t
  // = 1.
  t = -lo.z / ld.z;
  // Rejects planes behind the ray's start, and NaN as well.
  if (!(t >= 0)) return false;
  local = Vector2{lo.x + ld.x * t, lo.y + ld.y * t};
  return n.graphic->HitTest(local);
}

UIRaycastHit EventSystem::Raycast(Vector2 screenPos) {
  EnsureTree();
  const auto& spans = _tree.canvases();
  const auto& nodes = _tree.nodes();
  Vector3 o, d;
  Vector2 local;
  float t = 0;
  // Going backwards through canvases and nodes meets the top-most first, so the first hit can be
  // returned at once.
  for (size_t s = spans.size(); s-- > 0;) {
    const UICanvasSpan& span = spans[s];
    if (!span.canvas->isScreenSpace() || !CanvasRay(span, screenPos, o, d)) continue;
    for (std::uint32_t i = span.end; i-- > span.begin;) {
      const UINode& n = nodes[i];
      if (!n.graphic->raycastTarget || !n.blocksRaycasts) continue;
      if (HitNode(n, o, d, local, t)) return UIRaycastHit{n.graphic, span.canvas, local, 0};
    }
  }
  // Reached only when no screen-space graphic was hit, so world canvases never compete with the
  // overlay.
  UIRaycastHit best;
  for (const UICanvasSpan& span : spans) {
    if (span.canvas->isScreenSpace() || !CanvasRay(span, screenPos, o, d)) continue;
    for (std::uint32_t i = span.end; i-- > span.begin;) {
      const UINode& n = nodes[i];
      if (!n.graphic->raycastTarget || !n.blocksRaycasts) continue;
      if (HitNode(n, o, d, local, t)) {
        // On equal distance the later canvas in the list wins.
        if (!best.graphic || t <= best.distance) best = UIRaycastHit{n.graphic, span.canvas, local, t};
        // Nodes further down in this canvas are covered by the one just hit, whatever their depth.
        break;
      }
    }
  }
  return best;
}

bool EventSystem::ScreenPointToLocal(const Transform& element, Vector2 screenPos, Vector2& local) {
  EnsureTree();
  for (const UICanvasSpan& span : _tree.canvases()) {
    const Transform& root = span.canvas->transform();
    if (!element.IsChildOf(root)) continue;
    Vector3 o, d;
    if (!CanvasRay(span, screenPos, o, d)) return false;
    // Element -> canvas matrix, composed from the canvas root down.
    const Transform* chain[64];
    int n = 0;
    for (const Transform* t = &element; t && t != &root && n < 64; t = t->parent()) chain[n++] = t;
    // A screen-space ray is in pixels, so the root's placement and scale belong in the chain: with
    // the root at (960, 540) and scale 2, canvas point (10, 0) is pixel (980, 540). A world ray is
    // already in canvas units, so the chain starts from identity.
    Matrix4 m = span.canvas->isScreenSpace() ? Matrix4::TRS(root.localPosition(), Quaternion{}, root.localScale())
                                             : Matrix4::Identity();
    while (n > 0) m = m * LocalTRS(*chain[--n]);
    const Matrix4 inv = m.Inverse();
    const Vector3 lo = inv.MultiplyPoint3x4(o), ld = inv.MultiplyVector(d);
    if (std::fabs(ld.z) < 1e-12f) return false;
    const float t = -lo.z / ld.z;
    // No HitTest follows, so the point may lie outside the element's rect.
    local = Vector2{lo.x + ld.x * t, lo.y + ld.y * t};
    return true;
  }
  return false;
}

// The forward counterpart of ScreenPointToLocal: element to canvas, then for world canvases on
// through the world and the camera to pixels.
bool EventSystem::LocalToScreenPoint(const Transform& element, Vector2 local, Vector2& screenPos) {
  EnsureTree();
  for (const UICanvasSpan& span : _tree.canvases()) {
    const Transform& root = span.canvas->transform();
    if (!element.IsChildOf(root)) continue;
    const Transform* chain[64];
    int n = 0;
    for (const Transform* t = &element; t && t != &root && n < 64; t = t->parent()) chain[n++] = t;
    Matrix4 m = span.canvas->isScreenSpace() ? Matrix4::TRS(root.localPosition(), Quaternion{}, root.localScale())
                                             : Matrix4::Identity();
    while (n > 0) m = m * LocalTRS(*chain[--n]);
    const Vector3 c = m.MultiplyPoint3x4(Vector3{local.x, local.y, 0});
    if (span.canvas->isScreenSpace()) {
      screenPos = Vector2{c.x, c.y};
      return true;
    }
    UICameraView cam;
    if (!span.canvas->EventCameraView(cam)) return false;
    const Vector4 clip = cam.viewProjection * Vector4::FromPoint(span.model.MultiplyPoint3x4(c));
    // At or behind the camera plane the perspective division has no usable result.
    if (!(clip.w > 0)) return false;
    const ViewportRect vp = cam.viewport;
    const float W = float(Input::screenWidth()), H = float(Input::screenHeight());
    // From -1..1 to the viewport, then to pixels: clip.x / clip.w = 0 in a viewport with x 0.5 and
    // width 0.5 on 1000 pixels gives (0.5 + 0.25) * 1000 = 750.
    screenPos = Vector2{(vp.x + (clip.x / clip.w * 0.5f + 0.5f) * vp.width) * W,
                        (vp.y + (clip.y / clip.w * 0.5f + 0.5f) * vp.height) * H};
    return true;
  }
  return false;
}

// --- routing ---------------------------------------------------------------------

EventSystem::PointerState& EventSystem::State(std::int64_t id) {
  // Adding a pointer may move the vector's storage, so a reference returned earlier must not be
  // used after a call that adds one.
  for (PointerState& p : _pointers)
    if (p.id == id) return p;
  _pointers.push_back(PointerState{});
  _pointers.back().id = id;
  return _pointers.back();
}

// The frame test keeps a stale overUI from counting for a pointer that the latest Process() did
// not see.
bool EventSystem::IsPointerOverUI(std::int64_t pointerId) const {
  for (const PointerState& p : _pointers)
    if (p.id == pointerId) return p.seenFrame == _frame && p.overUI;
  return false;
}

// `rawHit` is written only when the result is true.
bool EventSystem::PressedThisFrame(std::int64_t pointerId, GameObject*& rawHit) const {
  for (const PointerState& p : _pointers)
    if (p.id == pointerId) {
      if (p.pressFrame != _frame) return false;
      rawHit = p.pressedRaw.Get();
      return true;
    }
  return false;
}

PointerEventData EventSystem::MakeData(const PointerState& p, PointerEventKind kind, Vector2 delta,
                                       GameObject* under) const {
  PointerEventData e;
  e.kind = kind;
  e.pointerId = p.id;
  e.position = p.position;
  e.delta = delta;
  e.pressPosition = p.pressPosition;
  e.pressedObject = p.pressedRaw;
  e.objectUnderPointer = Ref<GameObject>(under);
  e.pointerPress = p.pointerPress;
  e.pointerDrag = p.pointerDrag;
  e.dragging = p.dragging;
  return e;
}

// Null and doomed targets are dropped here, so callers can pass lookup results unchecked. The
// event data is built before any handler runs, and `p` is not read after that.
void EventSystem::Send(GameObject* target, const PointerState& p, PointerEventKind kind, Vector2 delta,
                       GameObject* under) {
  if (!target || target->IsDestroyed()) return;
  Execute(*target, MakeData(p, kind, delta, under));
  // Handlers may move, show or hide UI: hit tests after this see the change.
  _treeDirty = true;
}

void EventSystem::UpdateHover(PointerState& p, GameObject* hit) {
  GameObject* old = p.hovered.Get();
  if (old == hit) return;
  // All four handlers are resolved before anything is sent, so an exit handler that changes the
  // hierarchy cannot alter who is chosen for the enter.
  GameObject* oldExit = FindHandler(old, PointerEventKind::Exit);
  GameObject* newExit = FindHandler(hit, PointerEventKind::Exit);
  GameObject* oldEnter = FindHandler(old, PointerEventKind::Enter);
  GameObject* newEnter = FindHandler(hit, PointerEventKind::Enter);
  p.hovered = Ref<GameObject>(hit);
  if (oldExit && oldExit != newExit) Send(oldExit, p, PointerEventKind::Exit, Vector2{}, hit);
  if (newEnter && newEnter != oldEnter) Send(newEnter, p, PointerEventKind::Enter, Vector2{}, hit);
}

void EventSystem::Press(PointerState& p, GameObject* hit) {
  p.pressed = true;
  p.pressFrame = _frame;
  p.dragging = false;
  p.pressPosition = p.position;
  // The first drag measures its delta from here, so it includes the distance covered before the
  // threshold.
  p.lastDragPosition = p.position;
  p.pressedRaw = Ref<GameObject>(hit);
  p.pointerDrag = nullptr;
  // Each kind is looked up separately, so a button can take the click while a list around it takes
  // the drag. This happens before Down is sent, because a Down handler may change the UI.
  p.upReceiver = Ref<GameObject>(FindHandler(hit, PointerEventKind::Up));
  p.clickReceiver = Ref<GameObject>(FindHandler(hit, PointerEventKind::Click));
  p.beginDragReceiver = Ref<GameObject>(FindHandler(hit, PointerEventKind::BeginDrag));
  p.dragReceiver = Ref<GameObject>(FindHandler(hit, PointerEventKind::Drag));
  p.endDragReceiver = Ref<GameObject>(FindHandler(hit, PointerEventKind::EndDrag));
  GameObject* down = FindHandler(hit, PointerEventKind::Down);
  // Set before sending, so the Down event already carries it.
  p.pointerPress = Ref<GameObject>(down);
  Send(down, p, PointerEventKind::Down, Vector2{}, hit);
}

void EventSystem::Drag(PointerState& p, GameObject* under) {
  if (!p.pressed) return;
  if (!p.dragging) {
    // With nobody to receive a drag, `dragging` stays false and movement alone does not cost the
    // click.
    if (!p.beginDragReceiver && !p.dragReceiver && !p.endDragReceiver) return;
    // Converts reference units to pixels: a threshold of 10 at scale 2 needs 20 pixels.
    const float threshold = dragThreshold * _tree.referenceScale();
    if (Vector2::Distance(p.position, p.pressPosition) < threshold) return;
    p.dragging = true;
    p.pointerDrag = p.beginDragReceiver ? p.beginDragReceiver : p.dragReceiver;
    // The delta here is the whole way from the press. The Drag sent right after carries the same
    // distance: pressed at x = 100 and now at 112, both report 12.
    Send(p.beginDragReceiver.Get(), p, PointerEventKind::BeginDrag, p.position - p.pressPosition, under);
  } else if (p.position.x == p.lastDragPosition.x && p.position.y == p.lastDragPosition.y) {
    return;
  }
  const Vector2 delta = p.position - p.lastDragPosition;
  p.lastDragPosition = p.position;
  Send(p.dragReceiver.Get(), p, PointerEventKind::Drag, delta, under);
}

void EventSystem::Release(PointerState& p, GameObject* hit, bool canceled) {
  if (!p.pressed) return;
  // Movement not yet reported as a drag: zero when Drag has just sent it, or the whole way from
  // the press when no drag began.
  const Vector2 rest = p.position - p.lastDragPosition;
  Send(p.upReceiver.Get(), p, PointerEventKind::Up, rest, hit);
  if (!canceled) {
    GameObject* click = p.clickReceiver.Get();
    const bool dragTookIt = p.dragging && p.pointerDrag.Get() != click;
    // The lookup runs again after Up was sent, so a target that the Up handler disabled gets no
    // click.
    if (click && !dragTookIt && FindHandler(hit, PointerEventKind::Click) == click)
      Send(click, p, PointerEventKind::Click, rest, hit);
  }
  if (p.dragging) Send(p.endDragReceiver.Get(), p, PointerEventKind::EndDrag, rest, hit);
  // Cleared only after the last event, since Click and EndDrag still report `dragging` and the
  // press objects.
  p.pressed = false;
  p.dragging = false;
  p.pointerPress = nullptr;
  p.pointerDrag = nullptr;
  p.upReceiver = p.clickReceiver = nullptr;
  p.beginDragReceiver = p.dragReceiver = p.endDragReceiver = nullptr;
}

void EventSystem::ProcessTouch(const Touch& t) {
  PointerState& p = State(t.fingerId);
  const std::int64_t id = t.fingerId;
  p.seenFrame = _frame;
  p.position = t.position;
  GameObject* hit = nullptr;
  if (UIRaycastHit h = Raycast(t.position); h.graphic) hit = &h.graphic->gameObject();
  // Handlers below may grow _pointers; re-find the state after each step.
  State(id).overUI = hit != nullptr;
  // Hover comes before the phase, so a new touch gets its enter before its down.
  UpdateHover(State(id), hit);
  switch (t.phase) {
    case TouchPhase::Began:
      Press(State(id), hit);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      // Stationary touches come here too; once a drag is running, Drag itself ignores an unchanged
      // position.
      Drag(State(id), hit);
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled: {
      // The final position may be new, so its movement is delivered before the release events.
      Drag(State(id), hit);
      Release(State(id), hit, t.phase == TouchPhase::Canceled);
      const bool hoveringMouse = id == Input::MOUSE_POINTER_ID && Input::mousePresent();
      // A lifted finger is over nothing any more, while a present mouse keeps its hover.
      if (!hoveringMouse) UpdateHover(State(id), nullptr);
      break;
    }
  }
}

void EventSystem::ProcessHover(Vector2 pos) {
  PointerState& p = State(Input::MOUSE_POINTER_ID);
  p.seenFrame = _frame;
  p.position = pos;
  GameObject* hit = nullptr;
  if (UIRaycastHit h = Raycast(pos); h.graphic) hit = &h.graphic->gameObject();
  p.overUI = hit != nullptr;
  UpdateHover(p, hit);
}

// Ends the pointer like a cancelled touch over nothing: up, end-drag and exit as they apply, but
// no click.
void EventSystem::DropPointer(PointerState& p) {
  Release(p, nullptr, true);
  UpdateHover(p, nullptr);
}

void EventSystem::Process() {
  // Advanced first, because seenFrame and pressFrame are compared with it to tell this frame's
  // pointers from older ones.
  ++_frame;
  // Anything may have changed the UI since the last frame, so the first hit test rebuilds the
  // tree.
  _treeDirty = true;
  const std::vector<Touch>& touches = Input::touches();
  for (size_t i = 0; i < touches.size(); ++i) ProcessTouch(touches[i]);
  // While the mouse has an entry among the touches it was handled above; hovering as well would
  // process it twice.
  if (Input::mousePresent() && !Input::FindTouch(Input::MOUSE_POINTER_ID)) ProcessHover(Input::mousePosition());
  // Pointers that vanished without an end (input reset, mouse gone).
  for (size_t i = 0; i < _pointers.size();) {
    if (_pointers[i].seenFrame == _frame) {
      ++i;
      continue;
    }
    // A vanished pointer takes two rounds: the first sends its closing events and clears its
    // state, the second finds it idle at the same index and erases it.
    if (_pointers[i].pressed || _pointers[i].hovered.Get()) {
      DropPointer(_pointers[i]);
      continue;  // re-check: state is now idle
    }
    _pointers.erase(_pointers.begin() + std::ptrdiff_t(i));
  }
}

}  // namespace tv
