#pragma once

#include <string>
#include <vector>

#include "platform/core/component.hpp"

namespace game {

// One numbered level of a game: its objective and the objects that belong to it.
class Level : public engine::Component {
public:
    int number = 0;
    std::string objective;
    std::vector<engine::Ref<engine::GameObject>> objects;

    static void Describe(engine::TypeBuilder<Level>& type);

};

}  // namespace game
