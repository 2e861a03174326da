#pragma once
// The --timings summary of a run: the game logic's time per frame (the
// world's tick; headless runs draw into the null device) grouped by the
// scene loaded last, each scene load's time, and the peak resident memory,
// printed at the end as "timing:" lines with ratios to baselines of the same
// run: the frames of the first scene (the menu), the first scene's load and
// the memory the process had before a second scene was built.
// Frames in which a scene was built, activated or unloaded count as that
// step's, not as the group's frames.
// Owned by the App; main thread. Each group's frame times are kept (4 bytes
// a frame) so medians are exact; only runs asked to time themselves pay it.
#include <string>
#include <vector>

namespace tv {

class SceneManager;

class RunTimings {
 public:
  // The first scene's load, done before the frames start.
  void Start(const SceneManager& scenes);
  // After each world tick that took `seconds`.
  void Frame(const SceneManager& scenes, double seconds);
  // The summary, one "timing:" log line each.
  std::vector<std::string> Summary() const;

  // Peak resident set of the process so far, in KiB (0 where unknown).
  static long PeakResidentKiB();

 private:
  struct Group {
    std::string scene;
    std::vector<float> frames;  // seconds
    float worst = 0;
    int worstFrame = 0;  // counted from the first frame of the run
  };
  struct Unload {
    std::string scene;
    double seconds = 0;
  };
  struct Load {
    std::string scene;
    double buildSeconds = 0, activationSeconds = 0;
  };
  Group& GroupFor(const SceneManager& scenes);
  Load& LoadOf(const std::string& scene);

  std::vector<Group> _groups;  // in first-use order; a scene seen again joins its group
  std::vector<Load> _loads;    // in load order
  std::vector<Unload> _unloads;
  int _group = -1;             // the current group
  int _groupSceneId = 0;       // the scene it was chosen for
  int _builds = 0, _activations = 0, _unloadCount = 0;
  int _frame = 0;
  int _sceneStepFrames = 0;
  long _menuPeakKiB = 0;  // before the second scene's build
};

}  // namespace tv
