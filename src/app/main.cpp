/*
 * Parses the command line, registers the component types and hands over to the chosen mode, whose
 * return value becomes the process's exit code.
 */
#include <cstdio>
#include <stdexcept>

#include "app/all_types.hpp"
#include "app/command_line.hpp"
#include "app/content_check.hpp"
#include "app/desktop_front_end.hpp"
#include "app/headless_runner.hpp"

int main(int argc, char** argv) {
    app::CommandLine cl = app::ParseCommandLine(argc, argv);
    // A set exit code ends the run here, with 0 too; its message then goes to standard output,
    // otherwise to standard error.
    if (cl.exitCode) {
        std::fprintf(*cl.exitCode == 0 ? stdout : stderr, "%s\n", cl.message.c_str());
        return *cl.exitCode;
    }
    // A component whose base is not registered is a fault of the build: said at once.
    try {
        app::RegisterAllTypes();
    } catch (const std::logic_error& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    switch (cl.options.mode) {
        case app::Options::Mode::Headless: return app::RunHeadless(cl.options);
        case app::Options::Mode::Check: return app::RunCheck(cl.options);
        case app::Options::Mode::Desktop: return app::RunDesktop(cl.options);
    }
    return 2;
}
