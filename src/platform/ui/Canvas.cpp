/*
 * Scales and places a canvas root on the screen, and keeps the shared list of enabled canvases
 * from which the roots are drawn. Enabling gives a canvas a new serial, adds it to the list and
 * lays it out once at the current screen size; disabling takes it out again. RootCanvases filters
 * and sorts that list on each call, so a change of nesting or sortingOrder shows at the next call.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/math/Scalar.h"

namespace tv {

namespace {
std::vector<Ref<Canvas>>& Enabled() {
  static std::vector<Ref<Canvas>> list;
  return list;
}
uint64_t g_serial = 0;

// The walk does not go below a rect it has just laid out, so it relies on ApplyLayout to cover
// that subtree.
void EnsureApplied(Transform& t) {
  if (auto* rt = dynamic_cast<RectTransform*>(&t); rt && !rt->layoutApplied()) {
    rt->ApplyLayout();
    return;
  }
  for (Transform* c : t.children()) EnsureApplied(*c);
}
}  // namespace

float Canvas::ScaleFactorFor(int w, int h) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize)
    return (std::isfinite(scaleFactor) && scaleFactor > 0) ? scaleFactor : 1.0f;
  // The !(x > 0) form also turns away NaN, which x <= 0 would let through.
  if (w <= 0 || h <= 0 || !(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1.0f;
  const float lw = std::log2(float(w) / referenceResolution.x);
  const float lh = std::log2(float(h) / referenceResolution.y);
  const float m = std::isfinite(matchWidthOrHeight) ? Clamp01(matchWidthOrHeight) : 0.0f;
  // Mixing logarithms weighs the two ratios as factors: 2560x720 against 1280x720 gives lw = 1 and
  // lh = 0, so match 0.5 yields 2^0.5, about 1.41.
  const float s = std::exp2(lw + (lh - lw) * m);
  return (std::isfinite(s) && s > 0) ? s : 1.0f;
}

RectTransform* Canvas::rectTransform() const {
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  if (!rt) LogOnce("ui.canvas.norect." + gameObject().name, "UI: canvas '" + gameObject().name + "' has no RectTransform; it is not drawn");
  return rt;
}

void Canvas::UpdateLayout(int w, int h) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  if (isScreenSpace() && w > 0 && h > 0) {
    const float s = ScaleFactorFor(w, h);
    _currentScale = s;
    const Vector2 size{float(w) / s, float(h) / s};
    if (rt->sizeDelta().x != size.x || rt->sizeDelta().y != size.y) rt->SetSizeDelta(size);
    const Vector3 scale{s, s, s};
    const Vector3 ls = rt->localScale();
    if (ls.x != s || ls.y != s || ls.z != s) rt->SetLocalScale(scale);
    // With pivot 0.5 on 1920x1080 this is (960, 540), which puts the rect's bottom-left corner on
    // pixel (0, 0).
    const Vector2 pos{rt->pivot().x * float(w), rt->pivot().y * float(h)};
    if (rt->anchoredPosition().x != pos.x || rt->anchoredPosition().y != pos.y || !rt->layoutApplied())
      rt->SetAnchoredPosition(pos);
    const Quaternion q = rt->localRotation();
    if (q.x != 0 || q.y != 0 || q.z != 0 || q.w != 1) rt->SetLocalRotation(Quaternion{});
  } else {
    _currentScale = 1.0f;
  }
  EnsureApplied(*rt);
}

bool Canvas::IsRootCanvas() const {
  for (Transform* p = transform().parent(); p; p = p->parent()) {
    const Canvas* c = p->gameObject().GetComponent<Canvas>();
    if (c && c->isActiveAndEnabled()) return false;
  }
  return true;
}

void Canvas::OnEnable() {
  // Enabling again takes a higher serial, so the canvas moves behind its equals in sortingOrder.
  _enableSerial = ++g_serial;
  Enabled().push_back(Ref<Canvas>(this));
  RectTransform* rt = rectTransform();
  if (rt) UpdateLayout(Input::screenWidth(), Input::screenHeight());
}

void Canvas::OnDisable() {
  auto& list = Enabled();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Get() == this) {
      list.erase(list.begin() + std::ptrdiff_t(i));
      break;
    }
}

const std::vector<Canvas*>& Canvas::RootCanvases() {
  // One shared buffer: the next call overwrites the list an earlier caller still holds.
  static std::vector<Canvas*> out;
  out.clear();
  auto& list = Enabled();
  // Dead references go first, because the loop below uses Get() without a null check.
  std::erase_if(list, [](const Ref<Canvas>& r) { return r.Get() == nullptr; });
  for (const Ref<Canvas>& r : list) {
    Canvas* c = r.Get();
    if (c->isActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
  }
  // Insertion sort: stable, in place, no allocation.
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    size_t j = i;
    while (j > 0 && (out[j - 1]->sortingOrder > c->sortingOrder ||
                     (out[j - 1]->sortingOrder == c->sortingOrder && out[j - 1]->_enableSerial > c->_enableSerial))) {
      out[j] = out[j - 1];
      --j;
    }
    out[j] = c;
  }
  return out;
}

}  // namespace tv
