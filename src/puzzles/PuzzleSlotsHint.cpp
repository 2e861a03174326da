/*
 * Clones digit figures under mounts so that a code can be read in the world, and names in words
 * the mounts and figures that are not set, since Init passes over such gaps without a message.
 */
#include "puzzles/PuzzleSlotsHint.h"

#include <algorithm>

#include "platform/engine/SceneLoader.h"
#include "platform/engine/World.h"

namespace tv {

void PuzzleSlotsHint::Init(const std::string& code) {
  for (const Ref<GameObject>& old : _shown)
    if (GameObject* o = old.Get()) Destroy(*o);
  _shown.clear();
  const size_t digits = std::min<size_t>(code.size(), DIGITS);
  for (size_t i = 0; i < digits; ++i) {
    const int d = code[i] - '0';
    // d counts from 1 and `numbers` from 0, so '3' takes numbers[2]. A character outside 1 to 8 is
    // dropped here, before it can become an index.
    if (d < 1 || d > FIGURES || i >= parents.size()) continue;
    GameObject* mount = parents[i].Get();
    GameObject* figure = static_cast<size_t>(d) <= numbers.size() ? numbers[static_cast<size_t>(d) - 1].Get() : nullptr;
    if (!mount || !figure) continue;
    GameObject* clone = Instantiate(*figure, &mount->transform());
    if (!clone) continue;
    Transform& t = clone->transform();
    // Overrides whatever pose the template had, so that the figure sits exactly on its mount.
    t.SetLocalRotation(Quaternion{});
    t.SetLocalPosition(Vector3{});
    t.SetLocalScale(Vector3{1, 1, 1});
    clone->SetActive(true);
    _shown.push_back(clone);
  }
}

std::string PuzzleSlotsHint::MissingParts() const {
  std::string missing;
  auto add = [&missing](const std::string& what) { missing += (missing.empty() ? "" : ", ") + what; };
  if (parents.size() < DIGITS)
    add("parents has " + std::to_string(parents.size()) + " of " + std::to_string(DIGITS) + " mounts");
  // Looks no further than the entries a code can use, so surplus mounts or figures are not
  // reported.
  for (size_t i = 0; i < parents.size() && i < DIGITS; ++i)
    if (!parents[i]) add("parents[" + std::to_string(i) + "] is not set");
  if (numbers.size() < FIGURES)
    add("numbers has " + std::to_string(numbers.size()) + " of " + std::to_string(FIGURES) + " digit figures");
  for (size_t i = 0; i < numbers.size() && i < FIGURES; ++i)
    if (!numbers[i]) add("numbers[" + std::to_string(i) + "] is not set");
  return missing;
}

}  // namespace tv
