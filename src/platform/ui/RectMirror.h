#pragma once
// Mirroring a UI element left to right inside its parent: its horizontal
// anchors, pivot and anchored x are flipped, so the element keeps its size
// and sits at the mirrored place on any parent size (both orientations).
// The element's children are left as they are (they follow it). Moving an
// element does not end a pointer press or drag in progress on it or on any
// other element. Main thread only.
namespace tv {

class RectTransform;

// anchorMin.x / anchorMax.x -> 1 - anchorMax.x / 1 - anchorMin.x, pivot.x ->
// 1 - pivot.x, anchoredPosition.x -> -x; twice gives the element back.
void MirrorHorizontally(RectTransform& element);

}  // namespace tv
