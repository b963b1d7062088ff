#pragma once

#include <string>
#include <string_view>

#include "platform/core/engine_module.hpp"
#include "platform/device/url_opener.hpp"

namespace engine {

class Engine;

// The running application: its version, quitting, and web pages in the system browser.
class Application : public EngineModule {
public:
    explicit Application(Engine& engine, std::string version = {});

    static Application* Of(Engine& engine);

    // The version string the program was built with ("1.4.0").
    const std::string& version() const { return version_; }
    void SetVersion(std::string version) { version_ = std::move(version); }

    // Asks the engine to quit; the run ends after the current frame.
    void Quit();

    // Opens an http or https address with the system's opener (see UrlOpener); anything
    // else is refused with a logged error.
    bool OpenURL(std::string_view url) { return opener_.Open(url); }
    UrlOpener& opener() { return opener_; }

    void OnFrameEnd(Engine&) override { opener_.Reap(); }

private:
    Engine* engine_;
    std::string version_;
    UrlOpener opener_;
};

}  // namespace engine
