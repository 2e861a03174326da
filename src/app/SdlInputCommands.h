#pragma once
// Script commands of windowed runs that feed SDL's own event queue, so the
// scripted input goes the way a player's does (SDL events, their translation
// in the window, the input layer):
//   sdl mouse down|up|move TARGET            the left button / the pointer
//   sdl finger down|move|up ID TARGET        a touch with SDL finger id ID
//   sdl focus lost|gained                    the window's input focus
// TARGET is X Y in window units (origin top-left, as SDL reports the mouse),
// or NAME [DX DY]: a UI or 3D object's centre on screen, moved by DX DY
// window units. Fingers are sent normalised to the window, as SDL sends them.
// In a headless run (no SDL window) each such step fails.
namespace tv {

class App;
class ScriptDriver;

void RegisterSdlInputCommands(App& app, ScriptDriver& driver);

}  // namespace tv
