#pragma once

#include "minigames/target.hpp"

namespace game {

// A letter target of the letter game.
class Alphabet : public Target {
public:
    char16_t character = 0;

    static void Describe(engine::TypeBuilder<Alphabet>& type);

    void OnStart() override;
};

}  // namespace game
