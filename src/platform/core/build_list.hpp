#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The named scenes that may be loaded, in build order; a scene's index is its position.
struct BuildList {
    std::string first;
    std::vector<std::string> scenes;

    int IndexOf(std::string_view name) const {
        for (std::size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i] == name) return static_cast<int>(i);
        return -1;
    }
    bool Contains(std::string_view name) const { return IndexOf(name) >= 0; }

    // Up to `count` listed names nearest to `name` in spelling (fewest edits, letter case
    // ignored), nearest first; for messages about a name the list does not hold.
    std::vector<std::string> ClosestNames(std::string_view name, std::size_t count = 3) const;
};

}  // namespace engine
