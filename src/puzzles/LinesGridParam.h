#pragma once
// The "lines-grid" kind of prefab override points (PrefabParams.h): a lines
// grid in its text form ("1.2/1.2", or an array of row strings) becomes
// {"width", "height", "cells" (row-major, 0 empty), "lines" (distinct line
// values)}. Ragged rows and anything but exactly one grid are refused.
namespace tv {

void RegisterLinesGridParam();

}  // namespace tv
