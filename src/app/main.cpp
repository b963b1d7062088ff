#include <cstdio>

#include "app/command_line.hpp"
#include "app/content_check.hpp"
#include "app/desktop_front_end.hpp"
#include "app/headless_runner.hpp"

int main(int argc, char** argv) {
    app::CommandLine cl = app::ParseCommandLine(argc, argv);
    if (cl.exitCode) {
        std::fprintf(*cl.exitCode == 0 ? stdout : stderr, "%s\n", cl.message.c_str());
        return *cl.exitCode;
    }
    switch (cl.options.mode) {
        case app::Options::Mode::Headless: return app::RunHeadless(cl.options);
        case app::Options::Mode::Check: return app::RunCheck(cl.options);
        case app::Options::Mode::Desktop: return app::RunDesktop(cl.options);
    }
    return 2;
}
