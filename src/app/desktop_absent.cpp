// The desktop front end of a build without it (-DSPROUT_DESKTOP=OFF): the program says
// so and points to the headless run.

#include "app/desktop_front_end.hpp"
#include "app/run_support.hpp"

namespace app {

int RunDesktop(const Options&) {
    PrintError(
        "no desktop window: this sprout was built without one (-DSPROUT_DESKTOP=OFF); run: sprout --headless "
        "--scene NAME --frames N");
    return 2;
}

}  // namespace app
