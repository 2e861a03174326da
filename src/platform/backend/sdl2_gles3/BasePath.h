#pragma once
// The folder the running executable lives in, without a trailing slash;
// empty when the platform cannot tell. Windowed runs ask SDL's base-path
// query (which also knows application bundles); headless runs read
// /proc/self/exe and never touch SDL. Either falls back to the other.
#include <string>

namespace tv {

std::string ExecutableFolder(bool headless);

}  // namespace tv
