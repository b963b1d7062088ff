/*
 * On start, looks up the scene's first AlphabetManager and stores it in the inherited manager
 * reference as a Shooter; when there is none, the reference is emptied.
 */
#include "minigames/alphabet.hpp"

#include "minigames/alphabet_manager.hpp"
#include "platform/core/scene.hpp"
#include "platform/scenefile/text_character.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Alphabet, Target, "Alphabet");

void Alphabet::Describe(engine::TypeBuilder<Alphabet>& type) { type.Field("character", &Alphabet::character); }

void Alphabet::OnStart() {
    AlphabetManager* found = scene().FindFirst<AlphabetManager>();
    manager = found ? found->refAs<Shooter>() : engine::Ref<Shooter>();
}

}  // namespace game
