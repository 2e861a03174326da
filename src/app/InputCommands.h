#pragma once
// Script commands that act like a player's fingers and a camera operator:
//   tap NAME | tap X Y
//   drag NAME NAME [SECONDS] | drag X1 Y1 X2 Y2 [SECONDS]   (default 0.3 s)
//   drag NAME by DX DY [SECONDS] | drag X Y by DX DY [SECONDS]   (to the start moved by DX, DY)
//   touch down|move|up FINGER X Y
//   screenshot NAME                                         (needs --screenshot DIR)
// X and Y are window pixels with the origin at the top-left corner, as in a
// screenshot. A NAME is a UI object (its rectangle's centre) or a 3D object
// (its position as seen by the main camera). A tap presses in one frame and
// releases in the next; a drag presses, moves once per frame and releases.
#include <string>

#include "platform/math/Vector.h"

namespace tv {

class App;
class ScriptDriver;

void RegisterInputCommands(App& app, ScriptDriver& driver);

// Where a named object is on screen, in screen pixels (origin bottom-left);
// false (with `why`) when it is missing, inactive or not in view.
bool ScreenPointOf(ScriptDriver& d, const std::string& name, Vector2& out, std::string& why);

}  // namespace tv
