/*
 * Keeps a list of named drivers and offers an object to them in the order they were added until
 * one claims it; whether that driver left a problem text then decides the result.
 */
#include "platform/input/stick_drivers.hpp"

#include <algorithm>

namespace engine {

StickDrivers& StickDrivers::Global() {
    static StickDrivers drivers;
    return drivers;
}

void StickDrivers::Add(std::string name, Driver driver) {
    for (auto& [n, d] : drivers_)
        if (n == name) {
            d = std::move(driver);
            return;
        }
    drivers_.emplace_back(std::move(name), std::move(driver));
}

void StickDrivers::Remove(std::string_view name) {
    std::erase_if(drivers_, [&](const auto& entry) { return entry.first == name; });
}

bool StickDrivers::Hold(Engine& engine, GameObject& object, std::optional<Vec2> deflection,
                        std::string& problem) const {
    for (const auto& [name, driver] : drivers_) {
        // Clears text left by a driver that declined, since an empty problem is what counts as
        // success below.
        problem.clear();
        if (driver(engine, object, deflection, problem)) return problem.empty();
    }
    problem = "the object has no on-screen stick";
    return false;
}

}  // namespace engine
