#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {

class Engine;
class GameObject;

// Where a click on an object lands on screen, for input scripts and automated play.
// The UI layer adds a resolver for the elements it lays out; objects no resolver takes
// land at the screen point of their world position through the main camera.
class ScreenPointResolvers {
public:
    // A point when the resolver places the object. Null with `problem` empty when the
    // object is none of its business; null with a problem when it is, but the object
    // cannot be clicked (the problem says why).
    using Resolver = std::function<std::optional<Vec2>(Engine&, GameObject&, std::string& problem)>;

    static ScreenPointResolvers& Global();

    // A resolver of the same name is replaced.
    void Add(std::string name, Resolver resolver);
    void Remove(std::string_view name);

    // The first answer of the resolvers, in the order they were added.
    std::optional<Vec2> Resolve(Engine& engine, GameObject& object, std::string& problem) const;

private:
    std::vector<std::pair<std::string, Resolver>> resolvers_;
};

// The screen point (pixels, origin bottom-left) to click `object` at, or null with the
// reason in `problem`: inactive, a UI rectangle nothing lays out, no main camera, behind
// the camera or outside the screen.
std::optional<Vec2> ScreenPointOf(Engine& engine, GameObject& object, std::string& problem);

}  // namespace engine
