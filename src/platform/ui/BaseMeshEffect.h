#pragma once
// BaseMeshEffect: a component that reshapes the geometry of the Graphic on
// the same object (the mesh-modification hook). ModifyMesh gets the triangle
// stream described in Graphic.h and is called only when the geometry is
// rebuilt, and only while this component is active and enabled. Enabling,
// disabling or destroying the effect rebuilds the graphic; a subclass whose
// settings change at run time calls SetDirty().
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/RenderTypes.h"

namespace tv {

class Graphic;

class BaseMeshEffect : public Component {
 public:
  virtual void ModifyMesh(std::vector<UIVertex>& triangles) = 0;
  // Asks the graphic for a rebuild at the next UI pass.
  void SetDirty();
  Graphic* graphic() const;

 protected:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }
  void OnDestroy() override { SetDirty(); }
};

}  // namespace tv
