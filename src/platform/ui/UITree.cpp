/*
 * Rebuilds the flat node list by laying out each root canvas and walking its transforms depth
 * first. Each canvas records the range of nodes its walk added, which is empty if its root is
 * inactive or holds no enabled graphics. Matrices and group state pass down the recursion as
 * arguments.
 */
#include "platform/ui/UITree.h"

#include "platform/math/Scalar.h"

namespace tv {

void UITree::Build(int w, int h) {
  _canvases.clear();
  _nodes.clear();
  _referenceScale = 1.0f;
  bool scaleSet = false;
  for (Canvas* c : Canvas::RootCanvases()) {
    c->UpdateLayout(w, h);
    RectTransform* rt = c->rectTransform();
    if (!rt) continue;
    UICanvasSpan span;
    span.canvas = c;
    span.begin = static_cast<std::uint32_t>(_nodes.size());
    Matrix4 root = Matrix4::Identity();
    if (c->isScreenSpace()) {
      // A screen canvas puts its position and scale into the node matrices; a world canvas leaves
      // them at identity and keeps its placement in span.model.
      root = Matrix4::TRS(rt->localPosition(), Quaternion{}, rt->localScale());
      if (!scaleSet) {
        _referenceScale = c->currentScaleFactor();
        scaleSet = true;
      }
    } else {
      span.model = rt->localToWorldMatrix();
    }
    Walk(*rt, root, GroupState{}, true, root);
    span.end = static_cast<std::uint32_t>(_nodes.size());
    _canvases.push_back(span);
  }
}

void UITree::Walk(Transform& t, const Matrix4& parent, GroupState group, bool isRoot, const Matrix4& rootMatrix) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  const Matrix4 m = isRoot ? rootMatrix : parent * Matrix4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  // group is a by-value copy, so changes reach the children but not the siblings. Nested alphas of
  // 0.5 and 0.5 give 0.25; with ignoreParentGroups the inner one starts again from the defaults
  // and gives 0.5.
  if (const CanvasGroup* cg = go.GetComponent<CanvasGroup>(); cg && cg->enabled()) {
    if (cg->ignoreParentGroups) group = GroupState{};
    group.alpha *= Clamp01(cg->alpha);
    group.interactable = group.interactable && cg->interactable;
    group.blocksRaycasts = group.blocksRaycasts && cg->blocksRaycasts;
  }
  // Added before the children are walked, so that they draw on top of it.
  if (Graphic* g = go.GetComponent<Graphic>(); g && g->enabled())
    _nodes.push_back(UINode{g, m, group.alpha, group.interactable, group.blocksRaycasts});
  for (Transform* child : t.children()) Walk(*child, m, group, false, rootMatrix);
}

}  // namespace tv
