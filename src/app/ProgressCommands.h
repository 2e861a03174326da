#pragma once
// The script step that writes what a level's progress shows in the world, so
// that a restored start can be compared with the moment it was saved at:
//   progress FILE
// One JSON object, keys sorted, numbers rounded to 0.01 (angles in whole
// degrees), for the objects of the loaded scenes (inactive ones too), each
// under its path from its root:
//   puzzles  every PuzzleBase: completed, active in the hierarchy, volume
//            (its BoxCollider) on, and for lines puzzles the grid
//   tovrins  the model's local z
//   boxes    puzzlesCompleted, the handle's angle, each ornament's "_TintColor"
//   gates    collider on, tint alpha
//   plates   every Trigger: completed, triggered, position
//   hints    every HintBase: available
// What is drawn anew at each start (a slots puzzle's code and wheels) is
// left out; so is a plate's restore flag (a restored plate and one stepped
// on look the same). FILE's folder is made when missing. Fails with one
// line when FILE cannot be written.
//   keep store FILE
// Copies the preferences store file as it is on disk (the record after the
// last save), waiting first (30 frames at most) for a save put off; a
// continuation run starts from such a copy (--data-dir of a folder holding
// it as prefs.json); FILE's folder is made when missing. Fails with one
// line without a file-backed store or when the copy fails.
namespace tv {

class ScriptDriver;

void RegisterProgressCommands(ScriptDriver& driver);

}  // namespace tv
