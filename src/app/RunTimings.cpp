/*
 * Collects how long frames and scene loads take and turns them into text lines at the end. Frame
 * compares the SceneManager's running counters with those seen last time to notice a build,
 * activation or unload, files that step, and otherwise adds the frame's time to the group of the
 * scene loaded last. Start makes the first such comparison before any frame is timed. Summary only
 * reads what was gathered and sets it against the first scene's values.
 */
#include "app/RunTimings.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

#include "platform/engine/SceneManager.h"

namespace tv {

namespace {

// Takes its own copy because nth_element reorders the values. With an even count it gives the
// upper of the two middle values: {1, 2, 3, 4} gives 3.
double Median(std::vector<float> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// A base of 0 means nothing was measured to compare with; the result is then 0 and not a division
// by zero.
double Ratio(double value, double base) { return base > 0 ? value / base : 0; }

// Lines longer than 255 characters are cut off. The values go through C varargs, so each must
// match its conversion: strings as c_str(), sizes as %zu.
std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

long RunTimings::PeakResidentKiB() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return usage.ru_maxrss;  // KiB on Linux
}

// Searches from the newest load back, so a scene loaded twice has its activation time filed under
// the latest load. A scene with no recorded build gets a new entry with build time 0. The
// reference holds only until _loads grows again.
RunTimings::Load& RunTimings::LoadOf(const std::string& scene) {
  for (auto it = _loads.rbegin(); it != _loads.rend(); ++it)
    if (it->scene == scene) return *it;
  _loads.push_back({scene, 0, 0});
  return _loads.back();
}

// The negative time marks a call that takes in the loads, the memory and the group but counts no
// frame.
void RunTimings::Start(const SceneManager& scenes) { Frame(scenes, -1); }

RunTimings::Group& RunTimings::GroupFor(const SceneManager& scenes) {
  const SceneHandle last = scenes.GetSceneAt(scenes.sceneCount() - 1);
  // The usual path in each frame: the last scene is unchanged, so no names are compared.
  if (_group >= 0 && last.id() == _groupSceneId) return _groups[static_cast<size_t>(_group)];
  _groupSceneId = last.id();
  const std::string name = last.IsValid() ? last.name() : std::string("(no scene)");
  auto found = std::find_if(_groups.begin(), _groups.end(), [&](const Group& g) { return g.scene == name; });
  if (found == _groups.end()) {
    _groups.push_back({name, {}});
    // Room for the first 4096 frames, so that early measurements do not pay for the vector
    // growing.
    _groups.back().frames.reserve(4096);
    found = _groups.end() - 1;
  }
  // Kept as an index because a pointer would dangle once _groups grows.
  _group = static_cast<int>(found - _groups.begin());
  return *found;
}

void RunTimings::Frame(const SceneManager& scenes, double seconds) {
  const SceneLoadTimes& times = scenes.loadTimes();
  bool loadStep = false;
  // One entry per call, however far the counter has moved, since the manager's record holds just
  // the latest build.
  if (times.builds != _builds) {
    _builds = times.builds;
    _loads.push_back({times.lastBuilt, times.lastBuildSeconds, 0});
    loadStep = true;
  }
  // Comes after the build check, so a scene built and activated in the same frame finds its fresh
  // entry in _loads.
  if (times.activations != _activations) {
    _activations = times.activations;
    LoadOf(times.lastActivated).activationSeconds = times.lastActivationSeconds;
    loadStep = true;
  }
  if (times.unloads != _unloadCount) {
    _unloadCount = times.unloads;
    _unloads.push_back({times.lastUnloaded, times.lastUnloadSeconds});
    loadStep = true;
  }
  // The memory the menu had: read after each frame until a second scene
  // has been built, so the last reading comes before that build.
  if (_builds <= 1) _menuPeakKiB = PeakResidentKiB();
  Group& group = GroupFor(scenes);
  if (seconds < 0) return;
  // Counts load frames too, so worstFrame gives a frame's position in the whole run and not within
  // its group.
  ++_frame;
  if (loadStep) {
    ++_sceneStepFrames;
    return;
  }
  group.frames.push_back(static_cast<float>(seconds));
  if (seconds > group.worst) {
    group.worst = static_cast<float>(seconds);
    group.worstFrame = _frame;
  }
}

std::vector<std::string> RunTimings::Summary() const {
  std::vector<std::string> lines;
  double base = 0;
  for (const Group& g : _groups) {
    if (g.frames.empty()) continue;
    const double median = Median(g.frames);
    // The first group with frames sets the base: medians of 100 and 250 us print as 1.00 x and
    // 2.50 x.
    if (base == 0) base = median;
    lines.push_back(Format("frames in %s: %zu, median %.1f us = %.2f x the first scene's, worst %.1f us = %.1f x (frame %d)",
                           g.scene.c_str(), g.frames.size(), median * 1e6, Ratio(median, base), g.worst * 1e6,
                           Ratio(g.worst, base), g.worstFrame));
  }
  lines.push_back(Format("frames that built, activated or unloaded a scene (left out above): %d", _sceneStepFrames));
  double baseLoad = 0;
  for (const Load& l : _loads) {
    const double total = l.buildSeconds + l.activationSeconds;
    if (baseLoad == 0) baseLoad = total;
    lines.push_back(Format("load of %s: %.1f ms (build %.1f, activation %.1f) = %.2f x the first scene's",
                           l.scene.c_str(), total * 1e3, l.buildSeconds * 1e3, l.activationSeconds * 1e3,
                           Ratio(total, baseLoad)));
  }
  for (const Unload& u : _unloads)
    lines.push_back(Format("unload of %s: %.1f ms = %.2f x the first scene's load", u.scene.c_str(), u.seconds * 1e3,
                           Ratio(u.seconds, baseLoad)));
  const long peak = PeakResidentKiB();
  // Without an earlier reading the peak is compared with itself.
  const long menu = _menuPeakKiB > 0 ? _menuPeakKiB : peak;
  lines.push_back(Format("peak resident memory %.1f MiB = %.2f x the %.1f MiB before a second scene was built",
                         peak / 1024.0, Ratio(double(peak), double(menu)), menu / 1024.0));
  return lines;
}

}  // namespace tv
