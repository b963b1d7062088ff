/*
 * Ties one step of a sequence to its game: StartGame attaches the key and plays its level, the
 * game's win comes back through CompleteGame, and StartNextKey moves on.
 */
#include "viz/key.hpp"

#include "platform/scenefile/type_registration.hpp"
#include "viz/game.hpp"
#include "viz/key_manager.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Key, engine::Component, "Key");

void Key::Describe(engine::TypeBuilder<Key>& type) {
    type.Field("number", &Key::number)
        .Field("game", &Key::game)
        .Field("level", &Key::level)
        .Field("objective", &Key::objective)
        .Field("display", &Key::display)
        .Field("keyScript", &Key::keyScript)
        .Field("completed", &Key::completed_)
        .Op("StartGame", &Key::StartGame)
        .Op("CompleteGame", &Key::CompleteGame)
        .Op("StartNextKey", &Key::StartNextKey);
}

void Key::StartGame() {
    Game* g = game.get();
    if (!g) return;
    // Attached before Play, so that the win finds this key.
    g->key = refAs<Key>();
    g->Play(level);
    completed_ = false;
}

void Key::CompleteGame() {
    completed_ = true;
    if (KeyManager* manager = keyScript.get()) manager->GetKey();
}

void Key::StartNextKey() {
    if (!completed_) return;
    // The canvases close first, because the next key may use the same game and open them again.
    if (Game* g = game.get()) g->PostWin();
    if (KeyManager* manager = keyScript.get()) manager->StartNextKey();
}

}  // namespace game
