#include "viz/key.hpp"

#include "viz/game.hpp"

namespace game {

void Key::StartGame() {
    Game* g = game.get();
    if (!g) return;
    g->key = refAs<Key>();
    g->Play(level);
    completed = false;
}

void Key::CompleteGame() { completed = true; }

void Key::StartNextKey() {
    if (!completed) return;
    if (Game* g = game.get()) g->PostWin();
}

}  // namespace game
