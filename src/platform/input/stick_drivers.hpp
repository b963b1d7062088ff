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

// Holds on-screen sticks at a deflection for input scripts and automated play. The UI
// layer adds the driver for its stick components.
class StickDrivers {
public:
    // Holds the object's stick at `deflection` (each axis -1..1), or lets it go when
    // null. False when the object has no stick this driver knows; true when it has one,
    // with `problem` set when holding it failed.
    using Driver =
        std::function<bool(Engine&, GameObject&, std::optional<Vec2> deflection, std::string& problem)>;

    static StickDrivers& Global();

    // A driver of the same name is replaced.
    void Add(std::string name, Driver driver);
    void Remove(std::string_view name);

    // True when a driver held (or released) the stick; otherwise false with the reason.
    bool Hold(Engine& engine, GameObject& object, std::optional<Vec2> deflection, std::string& problem) const;

private:
    std::vector<std::pair<std::string, Driver>> drivers_;
};

}  // namespace engine
