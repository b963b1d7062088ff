#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace game {

class Game;
class KeyManager;

// One step of a key sequence: one level of one game, with its objective. Shown keys
// (display true) have a visible icon; hidden ones wait for the win canvas's button.
class Key : public engine::Component {
public:
    int number = 0;
    engine::Ref<Game> game;
    int level = 0;
    std::string objective;
    bool display = false;
    engine::Ref<KeyManager> keyScript;  // set by the KeyManager when the scene starts

    // Hands this key to the game and plays the key's level there.
    void StartGame();
    // The key's level has been won (run by the game's win): the sequence collects it.
    void CompleteGame();
    // Whether the key's level has been won since the key last started.
    bool Win() const { return completed_; }
    // Moves on after a won level: closes the game's canvases and starts the next key.
    void StartNextKey();

    static void Describe(engine::TypeBuilder<Key>& type);

private:
    bool completed_ = false;
};

}  // namespace game
