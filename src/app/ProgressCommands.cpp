/*
 * Writes game state to files from a script, so that two runs can be compared or one continued from
 * another. `progress` walks the loaded world, builds a JSON tree in Projection and writes it
 * within one call. `keep` polls GameSettings over several frames until no save is pending or its
 * patience ends, then copies the store's file. Both builders only check the word count and fixed
 * words; the files are touched when the step runs, and failures go to the driver.
 */
#include "app/ProgressCommands.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ScriptDriver.h"
#include "core/GameSettings.h"
#include "platform/storage/PreferencesStore.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "puzzles/PuzzleBase.h"
#include "puzzles/PuzzleLines.h"
#include "world/Gate.h"
#include "world/HintBase.h"
#include "world/PuzzleBox.h"
#include "world/Tovrin.h"
#include "world/Trigger.h"

namespace tv {
namespace {

// BuildKeep counts with ++ before it compares, so 29 calls at most return Running and the 30th
// copies whatever is on disk.
constexpr int KEEP_WAIT_FRAMES = 30;

// Two decimals, so that tiny float differences between a played and a restored state mostly
// vanish: 1.2361 and 1.2359 both become 1.24.
double Round(double v) { return std::round(v * 100.0) / 100.0; }

// Walks from the object up to its root and puts each parent's name in front, giving
// "Root/Child/Leaf". The path serves as the JSON key, so objects with the same path share one
// entry, in which later values replace earlier ones.
std::string PathOf(const GameObject& o) {
  std::string path = o.name;
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

// Three numbers in braces become a JSON array, not an object.
nlohmann::json Vec(Vector3 v) { return {Round(v.x), Round(v.y), Round(v.z)}; }

// The json object type keeps its keys sorted, so the order in which FindAll returns things does
// not show in the output as long as paths differ.
nlohmann::json Projection(World& world) {
  nlohmann::json out = nlohmann::json::object();
  // Each section is created as an object first; without this, a world with no such component would
  // leave the section out altogether.
  out["puzzles"] = nlohmann::json::object();
  for (PuzzleBase* p : world.FindAll<PuzzleBase>(true)) {
    nlohmann::json& e = out["puzzles"][PathOf(p->gameObject())];
    e["completed"] = p->IsCompleted();
    e["active"] = p->gameObject().activeInHierarchy();
    const BoxCollider* volume = p->gameObject().GetComponent<BoxCollider>();
    // False both for a disabled collider and for a puzzle that has none.
    e["volume"] = volume && volume->enabled();
    if (const auto* lines = dynamic_cast<const PuzzleLines*>(p)) e["grid"] = lines->gridMatrix;
  }
  // A tovrin without a model is written as null, which keeps it in the output and apart from a
  // model at z 0.
  out["tovrins"] = nlohmann::json::object();
  for (Tovrin* t : world.FindAll<Tovrin>(true))
    out["tovrins"][PathOf(t->gameObject())] =
        t->model.Get() ? nlohmann::json(Round(t->model->transform().localPosition().z)) : nlohmann::json();
  out["boxes"] = nlohmann::json::object();
  for (PuzzleBox* b : world.FindAll<PuzzleBox>(true)) {
    nlohmann::json& e = out["boxes"][PathOf(b->gameObject())];
    e["count"] = b->puzzlesCompleted;
    // The angle between the handle's local rotation and no rotation at all, in whole degrees. The
    // key is left out when the box has no handle.
    if (GameObject* handle = b->boxDoorHandle.Get())
      e["handle"] = std::lround(Quaternion::Angle(handle->transform().localRotation(), Quaternion{}));
    // The ornaments (slots 1..4); the handle's own slot 0 keeps the lit
    // material's tint on a restore and glows white in play.
    nlohmann::json tints = nlohmann::json::array();
    if (MeshRenderer* r = b->_renderer.Get())
      for (int slot = 1; slot < static_cast<int>(r->sharedMaterials().size()); ++slot) {
        const Color c = r->GetColor(slot, PuzzleBox::TINT);
        tints.push_back({Round(c.r), Round(c.g), Round(c.b), Round(c.a)});
      }
    e["ornaments"] = tints;
  }
  out["gates"] = nlohmann::json::object();
  for (Gate* g : world.FindAll<Gate>(true)) {
    nlohmann::json& e = out["gates"][PathOf(g->gameObject())];
    e["collider"] = g->myCollider.Get() && g->myCollider->enabled();
    // A gate without a renderer gets -1, which cannot be mistaken for a fully transparent gate at
    // 0.
    e["alpha"] = g->myRenderer.Get() ? Round(g->myRenderer->GetColor(0, Gate::TINT).a) : -1.0;
  }
  out["plates"] = nlohmann::json::object();
  for (Trigger* t : world.FindAll<Trigger>(true)) {
    nlohmann::json& e = out["plates"][PathOf(t->gameObject())];
    e["triggered"] = t->isTriggered;
    e["position"] = Vec(t->transform().position());
  }
  out["hints"] = nlohmann::json::object();
  for (HintBase* h : world.FindAll<HintBase>(true)) out["hints"][PathOf(h->gameObject())] = h->IsAvailable();
  return out;
}

Result<StepFn> BuildProgress(const ScriptLine& line) {
  if (line.words.size() != 2) return Failure{"progress FILE"};
  const std::string file = line.words[1];
  return [line, file](ScriptDriver& d) {
    std::error_code ec;
    // An error here is ignored on purpose of the flow: a bare file name has an empty parent path,
    // and a folder that really is missing shows up when the file fails to open.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << Projection(d.world()).dump(1) << "\n";
    // A failed open also makes the write above fail, so this one test reports both.
    if (!out) d.Fail(line, "progress: cannot write " + file);
    return StepStatus::Done;
  };
}

Result<StepFn> BuildKeep(const ScriptLine& line) {
  if (line.words.size() != 3 || line.words[1] != "store") return Failure{"keep store FILE"};
  const std::string file = line.words[2];
  // The count lives behind a shared_ptr because the closure is called as const and must keep it
  // between frames.
  auto frames = std::make_shared<int>(0);
  return [line, file, frames](ScriptDriver& d) {
    GameSettings* settings = GameSettings::Instance();
    // A save waits at most one frame; a failing store never catches up.
    if (settings && settings->hasUnsavedChanges() && ++*frames < KEEP_WAIT_FRAMES) return StepStatus::Running;
    // Null when there are no settings or when the store is of another kind; both end in the same
    // message below. Without settings the wait above is skipped too.
    const auto* store = settings ? dynamic_cast<const PreferencesStore*>(settings->store()) : nullptr;
    std::error_code ec;
    // The folder step's error is not reported by itself: copy_file sets ec anew, and its result
    // decides whether the step fails.
    if (store) std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    if (!store) {
      d.Fail(line, "keep store: the game has no file-backed store");
    } else if (!std::filesystem::copy_file(store->FilePath(), file, std::filesystem::copy_options::overwrite_existing,
                                           ec)) {
      d.Fail(line, "keep store: cannot copy " + store->FilePath() + " to " + file + ": " + ec.message());
    }
    return StepStatus::Done;
  };
}

}  // namespace

void RegisterProgressCommands(ScriptDriver& driver) {
  driver.RegisterCommand("progress", BuildProgress);
  driver.RegisterCommand("keep", BuildKeep);
}

}  // namespace tv
