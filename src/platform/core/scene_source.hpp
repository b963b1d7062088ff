#pragma once

#include <memory>
#include <string>

#include "platform/core/build_list.hpp"

namespace engine {

class Engine;
class Scene;

// Builds scenes by name. The built scene is complete but not started: the engine runs
// its creation steps once it replaces the current scene.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual const BuildList& buildList() const = 0;
    // Null and a message in error when the scene cannot be built.
    virtual std::unique_ptr<Scene> Build(Engine& engine, const std::string& name, std::string& error) = 0;
};

}  // namespace engine
