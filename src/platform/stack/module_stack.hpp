#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Engine;

// What a game's services are given: the headless runner, the window and the test
// fixtures fill in what they need and take the rest as it stands.
struct ModuleStackOptions {
    int screenWidth = 1080;
    int screenHeight = 1920;
    // The settings file; in memory when empty.
    std::optional<std::filesystem::path> settingsFile;
    // The content folder that sounds, meshes and pictures are read from; none when empty.
    std::optional<std::filesystem::path> content;
    // Web requests and web pages reach outside the machine only when online.
    bool online = false;
    // Where analytics are appended (analytics.jsonl); nowhere when empty.
    std::optional<std::filesystem::path> dataDir;
    std::string analyticsUrl;  // batched upload, when given
    bool ar = false;           // an augmented-reality run
    bool ui = true;            // UI routing; off only for tests that hold the sticks from code
};

// Adds the services a game runs with, in frame order: input, the screen, reachability
// (simulated, connected), settings, the content folder, web requests, analytics,
// physics, UI routing, taps on colliders, device services and the augmented-reality
// mode. Input comes first so every later service sees the frame's input; UI routing
// comes before taps, so a press on a button never also taps the collider behind it.
void AddStandardModules(Engine& engine, const ModuleStackOptions& options = {});

}  // namespace engine
