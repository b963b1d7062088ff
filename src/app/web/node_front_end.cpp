// The web build's headless program runs under node, which has no window: `sprout`
// without --headless or --check says so, as the desktop program does without a display.
#include "app/desktop_front_end.hpp"

#include <cstdio>

namespace app {

int RunDesktop(const Options&) {
    std::fprintf(stderr,
                 "error: no window under node; the game in a browser is page/sprout.html; without a window run: "
                 "sprout --headless --scene NAME --frames N\n");
    return 2;
}

}  // namespace app
