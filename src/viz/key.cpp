#include "viz/key.hpp"

#include "viz/game.hpp"
#include "viz/key_manager.hpp"

namespace game {

void Key::StartGame() {
    Game* g = game.get();
    if (!g) return;
    g->key = refAs<Key>();
    g->Play(level);
    completed = false;
}

void Key::CompleteGame() {
    completed = true;
    if (KeyManager* manager = keyScript.get()) manager->GetKey();
}

void Key::StartNextKey() {
    if (!completed) return;
    if (Game* g = game.get()) g->PostWin();
    if (KeyManager* manager = keyScript.get()) manager->StartNextKey();
}

}  // namespace game
