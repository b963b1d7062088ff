#pragma once

// What the fuzz targets share: the program's engine, with every engine and game type
// registered as the program registers them, the headless modules, and the shipped
// content. Runs are offline, settings stay in memory, nothing is written.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"

namespace fuzz {

[[noreturn]] void Fail(const std::string& why);

class Game {
public:
    // Registers the types once per process.
    Game();

    const std::filesystem::path& content() const { return content_; }
    const std::vector<std::string>& scenes() const { return scenes_; }  // the build list
    std::string SceneText(std::size_t index) const;

    // A fresh engine as a headless run makes it, its log kept in memory and cleared
    // as it fills.
    std::unique_ptr<engine::Engine> NewEngine(std::uint32_t seed) const;

private:
    std::filesystem::path content_;
    std::vector<std::string> scenes_;
    std::vector<std::string> texts_;
};

}  // namespace fuzz
