/*
 * Turns a `draw` script line into a step that feeds touch or mouse events to Input over many
 * frames. BuildDraw checks the words once and returns a closure. The closure's first call finds
 * the puzzle, works out one list of cells per stroke, maps the cells to screen points through the
 * EventSystem and presses on the first. Later calls advance the shared DrawState and send at most
 * one event each, until the last release is out and one further call reports Done.
 */
#include "app/LinesCommands.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptDriver.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/PuzzleLines.h"
#include "puzzles/solver/LinesSolver.h"

namespace tv {
namespace {

// One fixed touch id for press, moves and release, so that Input sees them as the same finger.
constexpr std::int64_t DRAW_FINGER = 0;

// Accepts digits and commas only: "2,1,0" gives {2, 1, 0}, while "2,,1" and "2," fail on their
// empty item. The limit of six digits keeps std::stoi inside int, so it cannot throw here. Whether
// a cell exists in the grid is not checked until CellOnScreen looks for it. On failure, out may
// already hold the items before the bad one.
bool ParseCells(const std::string& text, std::vector<int>& out) {
  size_t start = 0;
  // The test is <= so that a trailing comma, which leaves start equal to the size, still yields an
  // empty item and is refused.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (item.empty() || item.size() > 6 || !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    out.push_back(std::stoi(item));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !out.empty();
}

// The centre of cell p on screen: the anchor's label, or the cell's pointer child.
bool CellOnScreen(PuzzleLines& puzzle, int p, Vector2& out, std::string& why) {
  GameObject* target = nullptr;
  if (AnchorPoint* a = puzzle.GetAnchorAtPos(p)) {
    target = a->buttonText.Get();
  } else if (Canvas* canvas = puzzle.myCanvas.Get()) {
    if (Transform* cell = canvas->transform().Find(std::string(PuzzleLines::CELL_PREFIX) + std::to_string(p)))
      if (Transform* hit = cell->GetChild(0)) target = &hit->gameObject();
  }
  // A cell number with no anchor and no child object leaves target null and ends in the same
  // message as one that cannot be projected.
  auto* rect = target ? dynamic_cast<RectTransform*>(&target->transform()) : nullptr;
  EventSystem* events = EventSystem::Current();
  if (!rect || !events || !events->LocalToScreenPoint(*rect, rect->rect().center(), out)) {
    why = "cell " + std::to_string(p) + " of the puzzle is not on screen";
    return false;
  }
  return true;
}

// Progress of one draw step between frames. The step's closure cannot change its own captures, so
// it holds this through a shared_ptr, and copies of the closure go on with the same drawing.
// stroke and point name the last event sent, and wait counts the calls to let pass before the next
// one.
struct DrawState {
  std::vector<std::vector<Vector2>> strokes;
  size_t stroke = 0, point = 0;
  int framesPerPoint = 1, wait = 0;
  bool started = false, pressNext = false, released = false;
};

// For the mouse, Began becomes button down and the one other phase used here, Ended, becomes
// button up; a move carries no button.
void Inject(bool mouse, TouchPhase phase, Vector2 at) {
  if (!mouse) {
    Input::InjectTouch(DRAW_FINGER, phase, at);
  } else if (phase == TouchPhase::Moved) {
    Input::InjectMouseMove(at);
  } else {
    Input::InjectMouseButton(1, phase == TouchPhase::Began, at);
  }
}

// SECONDS is taken only as the fourth word, so `draw P 0,1 2 mouse` and `draw P 0,1 mouse` are
// valid but `draw P 0,1 mouse 2` is not. A second `mouse` falls through to the number parse and
// fails there.
Result<StepFn> BuildDraw(const ScriptLine& line) {
  const auto& w = line.words;
  const char* form = "draw PUZZLE CELLS|solution [SECONDS] [mouse]";
  if (w.size() < 3 || w.size() > 5) return Failure{form};
  std::vector<int> cells;
  const bool solution = w[2] == "solution";
  if (!solution && !ParseCells(w[2], cells)) return Failure{form};
  float seconds = 0;
  bool mouse = false;
  for (size_t i = 3; i < w.size(); ++i) {
    if (w[i] == "mouse" && !mouse) {
      mouse = true;
      continue;
    }
    char* end = nullptr;
    seconds = std::strtof(w[i].c_str(), &end);
    // strtof stops at the first character it cannot use, so end must reach the end of the word:
    // "2s" is refused. It also reads "inf" and "nan", which the isfinite test keeps out.
    if (end != w[i].c_str() + w[i].size() || !std::isfinite(seconds) || seconds < 0 || i != 3) return Failure{form};
  }
  const std::string name = w[1];
  auto st = std::make_shared<DrawState>();
  return [line, name, cells, solution, seconds, mouse, st](ScriptDriver& d) {
    if (!st->started) {
      st->started = true;
      GameObject* o = d.FindNamed(name);
      PuzzleLines* puzzle = o ? o->GetComponent<PuzzleLines>() : nullptr;
      if (!puzzle) {
        d.Fail(line, "cannot draw: " + name + " is no lines puzzle");
        return StepStatus::Done;
      }
      if (!puzzle->IsActive() || puzzle->isPanning) {
        d.Fail(line, "cannot draw: the lines puzzle " + name + " is not active");
        return StepStatus::Done;
      }
      std::vector<std::vector<int>> paths;
      if (solution) {
        lines::LinesSolver solver;
        // One entry per grid cell, holding the anchor's index, with 0 where no anchor stands.
        // Anchors positioned outside the grid are skipped, which keeps the write in bounds.
        std::vector<std::int32_t> anchors(puzzle->gridMatrix.size(), 0);
        for (const AnchorPoint& a : puzzle->anchorPoints)
          if (a.gridPosition >= 0 && static_cast<size_t>(a.gridPosition) < anchors.size())
            anchors[static_cast<size_t>(a.gridPosition)] = a.index;
        const std::optional<lines::Solution> solved = solver.Solve(lines::Grid::Square(puzzle->gridWidth, anchors));
        if (!solved) {
          d.Fail(line, "cannot draw: the lines puzzle " + name + " has no solution");
          return StepStatus::Done;
        }
        for (const lines::Path& p : solved->paths) paths.push_back(p.cells);
      } else {
        paths.push_back(cells);
      }
      // Every cell of every stroke is located before the first event goes out, so a cell that is
      // not on screen fails the step without leaving a press held down.
      size_t moves = 0;
      for (const auto& path : paths) {
        std::vector<Vector2> points;
        for (int p : path) {
          Vector2 at;
          std::string why;
          if (!CellOnScreen(*puzzle, p, at, why)) {
            d.Fail(line, "cannot draw: " + why);
            return StepStatus::Done;
          }
          points.push_back(at);
        }
        moves += points.size();
        st->strokes.push_back(std::move(points));
      }
      // Before any frame time is known, 60 frames a second are assumed.
      const float dt = Time::deltaTime > 0 ? Time::deltaTime : 1.0f / 60.0f;
      // Example: 1 second over 4 cells at 1/60 s a frame gives 0.25 * 60 = 15 frames a cell. The
      // small subtraction stops float noise such as 15.00001 from being rounded up to 16.
      if (seconds > 0 && moves > 0)
        st->framesPerPoint = std::max(1, static_cast<int>(std::ceil(seconds / static_cast<float>(moves) / dt - 1e-4f)));
      Inject(mouse, TouchPhase::Began, st->strokes[0][0]);
      // The call that sends an event counts as the first of its frames: with 3 frames a cell, two
      // calls wait and the next one moves on.
      st->wait = st->framesPerPoint - 1;
      return StepStatus::Running;
    }
    if (st->released) return StepStatus::Done;  // the release has been processed
    if (st->wait > 0) {
      --st->wait;
      return StepStatus::Running;
    }
    const std::vector<Vector2>& points = st->strokes[st->stroke];
    if (st->pressNext) {
      st->pressNext = false;
      Inject(mouse, TouchPhase::Began, points[0]);
      st->wait = st->framesPerPoint - 1;
      return StepStatus::Running;
    }
    // point is still 0 after a press, so the first move goes to the second cell. A stroke of three
    // cells at one frame each runs as press, move, move, release, and then the call that returns
    // Done.
    if (++st->point < points.size()) {
      Inject(mouse, TouchPhase::Moved, points[st->point]);
      st->wait = st->framesPerPoint - 1;
      return StepStatus::Running;
    }
    Inject(mouse, TouchPhase::Ended, points.back());
    if (++st->stroke >= st->strokes.size()) {
      st->released = true;
      return StepStatus::Running;
    }
    // The next stroke's press is left to the next call, so that a release and a press do not fall
    // in the same frame.
    st->point = 0;
    st->pressNext = true;
    return StepStatus::Running;
  };
}

}  // namespace

void RegisterLinesCommands(ScriptDriver& driver) { driver.RegisterCommand("draw", BuildDraw); }

}  // namespace tv
