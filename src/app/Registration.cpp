/*
 * Wires the game's modules together for a run: component types, engine systems, script commands
 * and window input. The World overload of InstallEngineSystems sets up screen size, rendering,
 * input, UI, physics and audio, and returns one function that takes them down; the App overload
 * adds the HTTP client before it and, in windowed runs, a link opener after it. The step builders
 * check a script line's words when the step is built, and the closures they return look objects up
 * by name when the step runs.
 */
#include "app/Registration.h"

#include <cstdint>
#include <limits>
#include <memory>

#include "app/App.h"
#include "app/BotCommands.h"
#include "app/InputCommands.h"
#include "app/LinesCommands.h"
#include "app/ProgressCommands.h"
#include "app/ScriptDriver.h"
#include "app/SdlInputCommands.h"
#include "app/SlotsCommands.h"
#include "audio/RegisterGameAudio.h"
#include "core/GameSettings.h"
#include "core/RegisterCore.h"
#include "core/SaveData.h"
#include "gui/GameGUI.h"
#include "gui/RegisterGui.h"
#include "platform/audio/Audio.h"
#include "platform/backend/curl/CurlHttpClient.h"
#include "platform/backend/sdl2_gles3/services/SdlLinkOpener.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/World.h"
#include "platform/graphics/RegisterGraphics.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/graphics/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/ControlScriptSteps.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/render/RenderDevice.h"
#include "platform/services/OpenLink.h"
#include "platform/ui/RegisterUI.h"
#include "platform/ui/UISystem.h"
#include "puzzles/RegisterPuzzles.h"
#include "services/RegisterServices.h"
#include "services/Services.h"
#include "world/RegisterWorld.h"

namespace tv {

void RegisterAllComponents() {
  RegisterGraphicsComponents();
  RegisterUIComponents();
  RegisterPhysicsComponents();
  RegisterCoreComponents();
  RegisterGameAudioComponents();
  RegisterServiceComponents();
  RegisterGuiComponents();
  RegisterPuzzleComponents();
  RegisterWorldComponents();
}

namespace {

// The audio device of the run: SDL2_mixer windowed, the silent null device
// headless.
std::function<void()> InstallAudio(World& world, bool silent) {
  if (silent)
    Audio::Install(nullptr);  // the null device on the game clock
  else
    Audio::Install(AudioDevice::CreateSdlMixer());
  // The id is kept because the teardown needs it to take this update out of the world again.
  const World::SystemId update = world.AddSystem(FramePhase::PostFrame, [] { Audio::Device().Update(); });
  // The update goes first, since it calls Audio::Device() and must not run once the audio is shut
  // down. The world is held by reference, so this has to be called while the world still lives.
  return [&world, update] {
    world.RemoveSystem(update);
    Audio::Shutdown();
  };
}

}  // namespace

std::function<void()> InstallEngineSystems(App& app) {
  // The real HTTP client first, on the main thread before any worker exists
  // (its library set-up is not thread-safe).
  Services::SetHttp(std::make_shared<CurlHttpClient>());
  std::function<void()> teardown =
      InstallEngineSystems(app.world(), *app.renderDevice(), app.commandLine().headless);
  // Links go to the system's handler in windowed runs; headless runs log them.
  if (app.commandLine().headless) return teardown;
  SetLinkOpener(std::make_shared<SdlLinkOpener>());
  // Undone in reverse: the link opener was set last and is cleared before the engine systems end.
  return [teardown] {
    SetLinkOpener(nullptr);
    teardown();
  };
}

// Also the way in for callers without an App. The caller must keep the returned function and call
// it before the world is destroyed, because the audio part reaches back into the world.
std::function<void()> InstallEngineSystems(World& world, RenderDevice& device, bool silentAudio) {
  // Camera rays use Screen; the renderer draws at the device's size.
  Screen::SetSize(device.DrawableWidth(), device.DrawableHeight());
  std::shared_ptr<RenderSystem> render = RenderSystem::Install(world, device);
  // Input first in the Input phase, then UI routing; UI draws through the render system.
  Input::Reset();
  // Must follow Input::Reset, which would otherwise come after the size has been set.
  Input::SetScreenSize(device.DrawableWidth(), device.DrawableHeight());
  auto ui = std::make_shared<UISystem>(world, &device);
  // Colliders, triggers and the player's body; stepped in the Physics phase.
  std::shared_ptr<PhysicsSystem> physics = PhysicsSystem::Install(world);
  // The HTTP client's transfers and the analytics worker end before the
  // world does.
  std::function<void()> stopAudio = InstallAudio(world, silentAudio);
  // The closure owns the three systems through its captures and is mutable so that it can let go
  // of them. UI goes before the render system it draws through. Each reset drops only the
  // reference held by this copy of the function, so another copy kept elsewhere would put off the
  // destruction.
  return [render, ui, physics, stopAudio]() mutable {
    physics.reset();
    ui.reset();
    render.reset();
    Services::Shutdown();
    stopAudio();
  };
}

namespace {

// `call OBJECT Component.Method [ARG]`: invokes a reflected operation, with
// its argument read in the kind the operation takes (true/false, an integer,
// a number, a word, an object name).
Result<StepFn> BuildCallStep(const ScriptLine& line) {
  const auto& w = line.words;
  // Splits at the first dot: "Door.Open" gives component "Door" and method "Open". With too few
  // words dot stays npos, so the next test catches a short line and a missing dot alike.
  const std::size_t dot = w.size() >= 3 ? w[2].find('.') : std::string::npos;
  if ((w.size() != 3 && w.size() != 4) || dot == std::string::npos)
    return Failure{"call OBJECT Component.Method [ARG]"};
  const std::string object = w[1], component = w[2].substr(0, dot), method = w[2].substr(dot + 1);
  // Type, operation and argument are checked while the step is built, so a misspelt name is
  // reported without the object having to exist yet.
  const ComponentType* type = ComponentRegistry::Get().Find(component);
  if (!type) return Failure{"unknown component type '" + component + "'"};
  auto found = type->methods.find(method);
  if (found == type->methods.end()) return Failure{"component '" + component + "' has no operation '" + method + "'"};
  // Copied, so the closure does not point into the registry's map.
  const MethodInfo info = found->second;
  BoundArg arg;
  arg.kind = info.arg;
  const bool hasArg = w.size() == 4;
  // Both directions are errors: an argument given to an operation that takes none, and one missing
  // where it is needed.
  if (hasArg != (info.arg != ArgKind::None))
    return Failure{"operation '" + method + (hasArg ? "' takes no argument" : "' needs an argument")};
  // Object arguments are left out here because a name can only be resolved against the scenes
  // loaded when the step runs.
  if (hasArg && info.arg != ArgKind::Object) {
    const ojson value = ParseScriptValue(w[3]);
    bool fits = true;
    switch (info.arg) {
      case ArgKind::Bool:
        fits = value.is_boolean();
        if (fits) arg.b = value.get<bool>();
        break;
      case ArgKind::Int:
        // The range is tested in 64 bits before narrowing: 3000000000 is an integer but above the
        // int limit of 2147483647, so it is refused instead of being cut down to another value.
        fits = value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
               value.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (fits) arg.i = value.get<int>();
        break;
      case ArgKind::Float:
        fits = value.is_number();
        if (fits) arg.f = value.get<float>();
        break;
      default:
        // The word as typed, not the parsed value, so `12` or `true` reaches a text operation as
        // text.
        arg.s = w[3];
        break;
    }
    if (!fits) return Failure{"the argument '" + w[3] + "' does not fit operation '" + method + "'"};
  }
  // An empty string tells the closure that there is no object to look up.
  const std::string objectArg = hasArg && info.arg == ArgKind::Object ? w[3] : std::string();
  return [line, object, component, method, info, arg, objectArg](ScriptDriver& d) {
    GameObject* target = d.FindNamed(object);
    Component* receiver = nullptr;
    // The type name must match exactly, so a component derived from the named type is not found by
    // its base's name. With several matches on one object the last one receives the call.
    if (target)
      for (const auto& c : target->components())
        if (c->TypeName() == component) receiver = c.get();
    if (!receiver) {
      d.Fail(line, "no " + component + " on '" + object + "'");
      return StepStatus::Done;
    }
    // A copy for this call, since the captured argument is const and the object pointer is filled
    // in just below.
    BoundArg value = arg;
    if (!objectArg.empty()) {
      GameObject* named = d.FindNamed(objectArg);
      if (!named) {
        d.Fail(line, "no object '" + objectArg + "'");
        return StepStatus::Done;
      }
      value.object = named;
    }
    info.call(*receiver, value);
    return StepStatus::Done;
  };
}

// `camera look NAME HOLD TRANSITION [DELAY]`, `camera peek NAME HOLD [DELAY]
// [fade]`, `camera fps`, `camera shake INTENSITY DECREASE constant|add`:
// the GUI's camera moves; `camera idle` fails while one of the moves it
// started still runs.
Result<StepFn> BuildCameraStep(const ScriptLine& line) {
  const auto& w = line.words;
  const std::string usage =
      "camera look NAME HOLD TRANSITION [DELAY] | camera peek NAME HOLD [DELAY] [fade] | camera fps | "
      "camera shake INTENSITY DECREASE constant|add | camera idle";
  const std::string what = w.size() >= 2 ? w[1] : std::string();
  std::vector<float> numbers;
  // Appends the words from first up to, but not including, last to numbers, and stops at the first
  // that is not a number. The values end up in the order typed, which the closure relies on when
  // it reads them by position.
  auto numbersFrom = [&w, &numbers](std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last && i < w.size(); ++i) {
      const ojson value = ParseScriptValue(w[i]);
      if (!value.is_number()) return false;
      numbers.push_back(value.get<float>());
    }
    return true;
  };
  bool ok = false;
  bool flag = false;
  if (what == "look") ok = (w.size() == 5 || w.size() == 6) && numbersFrom(3, w.size());
  if (what == "peek") {
    // `camera peek NAME 2 fade` has five words: fade is taken off, end becomes 4 and numbers holds
    // just 2. `camera peek NAME fade` has four, so fade is read as HOLD and refused as no number.
    flag = w.size() >= 5 && w.back() == "fade";
    const std::size_t end = w.size() - (flag ? 1 : 0);
    ok = end >= 4 && end <= 5 && numbersFrom(3, end);
  }
  if (what == "fps" || what == "idle") ok = w.size() == 2;
  if (what == "shake") {
    ok = w.size() == 5 && numbersFrom(2, 4) && (w[4] == "constant" || w[4] == "add");
    // flag has two meanings by command: fade for peek, constant for shake.
    flag = ok && w[4] == "constant";
  }
  if (!ok) return Failure{usage};
  // Left empty for the commands without a target, which makes the closure skip the object lookup.
  const std::string target = what == "look" || what == "peek" ? w[2] : std::string();
  return [line, what, target, numbers, flag](ScriptDriver& d) {
    GameGUI* gui = GameGUI::Instance();
    if (!gui) {
      d.Fail(line, "no GameGUI in the loaded scenes");
      return StepStatus::Done;
    }
    GameObject* object = nullptr;
    if (!target.empty() && !(object = d.FindNamed(target))) {
      d.Fail(line, "no object '" + target + "'");
      return StepStatus::Done;
    }
    // An omitted DELAY reads as 0 here, which is why numbers may be shorter than the longest form
    // of a command.
    auto at = [&numbers](std::size_t i) { return i < numbers.size() ? numbers[i] : 0.0f; };
    if (what == "look") gui->LookAtTarget(object, at(0), at(1), at(2));
    // The peek is started as a sequence of the GUI and the step does not wait for it; the script
    // goes on with its next line while the camera moves.
    if (what == "peek") gui->StartSequence(gui->IE_PeekAtTarget(object, at(0), at(1), flag));
    if (what == "fps") gui->GoToFPSCamera();
    if (what == "shake") gui->CameraShake(at(0), at(1), flag);
    // A check and not a wait: the step is done after one call either way, so the script has to
    // allow the move its time beforehand.
    if (what == "idle" && gui->cameraMoves().AnySequenceRunning()) d.Fail(line, "a camera move is still running");
    return StepStatus::Done;
  };
}

}  // namespace

// Adds the script commands to the driver and tells it where to read the save record from.
void RegisterScriptCommands(App& app, ScriptDriver& driver) {
  RegisterInputCommands(app, driver);
  RegisterSdlInputCommands(app, driver);
  RegisterBotCommands(driver);
  // Looks the settings up anew at each request, so it gives the save data of that moment, or
  // nothing while no settings exist.
  driver.SetSaveSource([]() -> std::optional<ojson> {
    GameSettings* settings = GameSettings::Instance();
    if (!settings) return std::nullopt;
    // The last argument turns parse exceptions off; bad text then comes back as a discarded value,
    // which is handled as no record.
    ojson record = ojson::parse(WriteSaveData(settings->saveData), nullptr, false);
    if (record.is_discarded()) return std::nullopt;
    return record;
  });
  driver.RegisterCommand("call", BuildCallStep);
  driver.RegisterCommand("camera", BuildCameraStep);
  RegisterLinesCommands(driver);
  RegisterSlotsCommands(driver);
  RegisterProgressCommands(driver);
  // move, look, teleport, key: the player's controls.
  for (const std::string& name : ControlStepNames())
    driver.RegisterCommand(name, [](const ScriptLine& line) -> Result<StepFn> {
      // The whole word list is passed on, command name included, so one lambda without captures
      // can serve all the control names.
      Result<ControlStepFn> built = BuildControlStep(line.words);
      if (!built) return Failure{built.error()};
      ControlStepFn step = std::move(built).value();
      return [line, step](ScriptDriver& d) {
        std::string failure;
        ControlStepStatus status = step(failure);
        // A failure text is reported apart from the status: the step still ends only when the
        // control step says Done.
        if (!failure.empty()) d.Fail(line, failure);
        return status == ControlStepStatus::Done ? StepStatus::Done : StepStatus::Running;
      };
    });
}

// The window is not touched in a frame without events.
void FeedInput(App& app, const std::vector<WindowEvent>& events) {
  if (!events.empty()) Input::Feed(events, app.window()->Metrics());
}

}  // namespace tv
