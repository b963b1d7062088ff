/*
 * Finds the pixel at which to click an object, or the reason there is none. ScreenPointOf asks the
 * registered resolvers first and falls back to projecting the world position through the main
 * camera. The `problem` text steers this: null with an empty text passes the object on, while null
 * with a reason ends the search. The resolvers sit in one list shared by the whole process.
 */
#include "platform/input/screen_point.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"

namespace engine {

ScreenPointResolvers& ScreenPointResolvers::Global() {
    // Built on first use, so it is ready even for code that registers a resolver during static
    // initialization.
    static ScreenPointResolvers resolvers;
    return resolvers;
}

void ScreenPointResolvers::Add(std::string name, Resolver resolver) {
    for (auto& [n, r] : resolvers_)
        if (n == name) {
            // Replacing in place keeps the entry's turn in the search order.
            r = std::move(resolver);
            return;
        }
    resolvers_.emplace_back(std::move(name), std::move(resolver));
}

void ScreenPointResolvers::Remove(std::string_view name) {
    std::erase_if(resolvers_, [&](const auto& entry) { return entry.first == name; });
}

std::optional<Vec2> ScreenPointResolvers::Resolve(Engine& engine, GameObject& object, std::string& problem) const {
    for (const auto& [name, resolver] : resolvers_) {
        // Text the caller left here would otherwise be taken for this resolver's refusal.
        problem.clear();
        if (auto point = resolver(engine, object, problem)) return point;
        if (!problem.empty()) return std::nullopt;
    }
    // Needed when there are no resolvers, since the loop then never clears the text.
    problem.clear();
    return std::nullopt;
}

std::optional<Vec2> ScreenPointOf(Engine& engine, GameObject& object, std::string& problem) {
    problem.clear();
    if (!object.activeInHierarchy()) {
        problem = "the object is not active";
        return std::nullopt;
    }
    if (auto point = ScreenPointResolvers::Global().Resolve(engine, object, problem)) return point;
    // A resolver claimed the object but could not place it, so the camera must not answer instead.
    if (!problem.empty()) return std::nullopt;
    if (object.rect) {
        problem = "the object is a UI element, and no UI layout in this build places it on the screen";
        return std::nullopt;
    }
    Camera* camera = Camera::main(engine);
    if (!camera) {
        problem = "no main camera (an active, enabled Camera tagged MainCamera) sees the scene";
        return std::nullopt;
    }
    Vec3 screen = camera->WorldToScreenPoint(object.transform().position());
    char where[96];
    std::snprintf(where, sizeof where, "(%.1f, %.1f)", static_cast<double>(screen.x), static_cast<double>(screen.y));
    // Tested before the bounds, because x and y are no usable screen point for something at or
    // behind the camera.
    if (screen.z <= 0) {
        problem = &object == &camera->gameObject() ? "the object is the main camera itself"
                                                   : "the object is behind the main camera";
        return std::nullopt;
    }
    // The upper edges are exclusive: at a width of 800, x = 799.9 is on the screen and x = 800 is
    // off.
    if (screen.x < 0 || screen.y < 0 || screen.x >= static_cast<float>(camera->pixelWidth()) ||
        screen.y >= static_cast<float>(camera->pixelHeight())) {
        problem = std::string("the object is off the screen, at ") + where;
        return std::nullopt;
    }
    return Vec2(screen.x, screen.y);
}

}  // namespace engine
