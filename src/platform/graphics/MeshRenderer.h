#pragma once
// MeshRenderer: draws the MeshFilter of its object with one material per
// slot (slot i draws submesh i; slots without geometry draw nothing, an empty
// slot draws magenta). The component's enabled flag switches it on and off.
//
// Shared and own materials:
//  - sharedMaterial(slot) is whatever the slot holds, usually an asset that
//    every renderer naming the same file shares: changing it changes them all.
//  - material(slot), materials() and SetColor(slot, ...) give this renderer
//    its own copy of the slot's material the first time (later calls reuse
//    it), so changing it never changes another renderer.
//  - SetSharedMaterial(s) stores exactly what it is given; the slot stays
//    shared until a colour is written through this renderer.
//  - SetMaterial(s) takes a fresh material (one made by Material::Copy or
//    constructed in code, not an asset and not another renderer's) as this
//    renderer's own, so writes go to it without another copy; assets and
//    other renderers' copies are stored shared, as with SetSharedMaterial.
// Instantiate shares the assets and gives the clone own copies of the
// original's own copies.
//
// Scene data: {"type": "MeshRenderer", "enabled": true,
//              "materials": ["materials/stone.mat.json", {...inline...}, null]}
// Slot indexes out of range are logged once per renderer and ignored.
#include <string_view>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/graphics/Material.h"

namespace tv {

class MeshRenderer : public Component {
  TV_COMPONENT(MeshRenderer)
 public:
  static void Reflect(Reflector<MeshRenderer>& r);

  int materialCount() const { return int(_materials.size()); }

  // --- shared ---
  // The slot's material as it is (null when empty or out of range).
  MaterialRef sharedMaterial(int slot = 0) const;
  const std::vector<MaterialRef>& sharedMaterials() const { return _materials; }
  // Grows the slot list when slot is past its end.
  void SetSharedMaterial(int slot, MaterialRef material);
  void SetSharedMaterials(std::vector<MaterialRef> materials);

  // --- own copies ---
  // This renderer's own copy of the slot's material, made on first use;
  // nullptr when the slot is empty or out of range (logged).
  Material* material(int slot = 0);
  // Own copies of every non-empty slot (empty slots stay null).
  std::vector<MaterialRef> materials();
  void SetMaterial(int slot, MaterialRef material);
  void SetMaterials(std::vector<MaterialRef> materials);
  bool HasOwnMaterial(int slot) const;

  // --- colours through the renderer ---
  // Writes into this renderer's own copy (made on the first write).
  void SetColor(int slot, std::string_view property, Color value);
  // Reads the slot's current material (no copy). A missing property reads
  // transparent black with one warning per material and property; an empty
  // or out-of-range slot reads transparent black too (logged once).
  Color GetColor(int slot, std::string_view property) const;

 private:
  bool ValidSlot(int slot, const char* what) const;
  void Adopt(MaterialRef& m);

  std::vector<MaterialRef> _materials;
  mutable bool _reportedBadSlot = false;
};

}  // namespace tv
