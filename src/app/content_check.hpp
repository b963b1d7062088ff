#pragma once

#include "app/command_line.hpp"

namespace app {

// `sprout --check`: loads and validates every scene of the build list and the templates
// they use, running nothing. Prints one "FILE:LOCATION: message" line per problem on
// stdout and exits 1 when there is any; prints "ok: N scenes" and exits 0 otherwise.
int RunCheck(const Options& options);

}  // namespace app
