/*
 * Keeps the material slots of a renderer and decides whether a write may go to the material in a
 * slot or needs a copy first. Ownership is stored in the material itself: its _owner is compared
 * with this renderer's Handle(). Colour writes pass through material(), which replaces a material
 * owned elsewhere with a copy, while reads leave the slot as it is.
 */
#include "platform/graphics/MeshRenderer.h"

#include "platform/base/Log.h"

namespace tv {

void MeshRenderer::Reflect(Reflector<MeshRenderer>& r) { r.Field("materials", &MeshRenderer::_materials); }

bool MeshRenderer::ValidSlot(int slot, const char* what) const {
  if (slot >= 0 && slot < int(_materials.size()) && _materials[size_t(slot)]) return true;
  // One flag serves all slots and operations, so after the first bad access later ones fail
  // silently.
  if (!_reportedBadSlot) {
    _reportedBadSlot = true;
    LogWarning("MeshRenderer on '", gameObject().name, "': ", what, " of material slot ", slot, " of ",
               _materials.size(), (slot >= 0 && slot < int(_materials.size()) ? " (empty slot)" : ""), "; ignored");
  }
  return false;
}

MaterialRef MeshRenderer::sharedMaterial(int slot) const {
  if (slot < 0 || slot >= int(_materials.size())) return nullptr;
  return _materials[size_t(slot)];
}

void MeshRenderer::SetSharedMaterial(int slot, MaterialRef m) {
  if (slot < 0) {
    // A negative slot cannot pass the check; the call is made for its warning.
    ValidSlot(slot, "assignment");
    return;
  }
  // New slots in between stay null: assigning slot 3 of a one-slot list leaves slots 1 and 2
  // empty.
  if (slot >= int(_materials.size())) _materials.resize(size_t(slot) + 1);
  _materials[size_t(slot)] = std::move(m);
}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialRef> list) { _materials = std::move(list); }

void MeshRenderer::Adopt(MaterialRef& m) {
  // Only an unowned material that is not an asset is claimed; others keep their mark, so a later
  // write here copies them first.
  if (m && !m->_asset && m->_owner == 0) m->_owner = Handle();
}

void MeshRenderer::SetMaterial(int slot, MaterialRef m) {
  Adopt(m);
  SetSharedMaterial(slot, std::move(m));
}

void MeshRenderer::SetMaterials(std::vector<MaterialRef> list) {
  for (auto& m : list) Adopt(m);
  _materials = std::move(list);
}

bool MeshRenderer::HasOwnMaterial(int slot) const {
  MaterialRef m = sharedMaterial(slot);
  return m && m->_owner == Handle();
}

Material* MeshRenderer::material(int slot) {
  if (!ValidSlot(slot, "own copy")) return nullptr;
  MaterialRef& m = _materials[size_t(slot)];
  if (m->_owner != Handle()) {
    // Replacing the slot's reference leaves the old material untouched for its other holders. The
    // new owner mark makes later calls skip the copy.
    m = m->Copy();
    m->_owner = Handle();
  }
  return m.get();
}

std::vector<MaterialRef> MeshRenderer::materials() {
  // Empty slots are skipped here because material() would log them as bad.
  for (int i = 0; i < int(_materials.size()); ++i)
    if (_materials[size_t(i)]) material(i);
  return _materials;
}

void MeshRenderer::SetColor(int slot, std::string_view property, Color value) {
  if (Material* m = material(slot)) m->SetColor(property, value);
}

Color MeshRenderer::GetColor(int slot, std::string_view property) const {
  if (!ValidSlot(slot, "colour read")) return Color::Clear();
  return _materials[size_t(slot)]->GetColor(property);
}

}  // namespace tv
