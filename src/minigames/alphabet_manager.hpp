#pragma once

#include <string>

#include "minigames/shooter.hpp"

namespace game {

// The letter game: the level's objects, in their order, spell a word, and only the
// letter that comes next in the word counts when it is hit.
class AlphabetManager : public Shooter {
public:
    int index = 0;         // position in the word of the next letter to hit
    std::string lastChar;  // the last letter counted
    std::string word;      // the letters counted so far

    static void Describe(engine::TypeBuilder<AlphabetManager>& type);

    using Shooter::Play;

    // Counts collectedObj only when its letter is the next one of the word.
    bool Collect(engine::GameObject* collectedObj, bool collect) override;

protected:
    void Play() override;
    // "{char}" becomes the last letter, "{word}" the word so far.
    void DisplayHits() override;
};

}  // namespace game
