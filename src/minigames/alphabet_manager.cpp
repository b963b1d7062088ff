/*
 * Keeps the spelled word in step with a position in the level's object list. A hit must pass the
 * base class's test and then carry the letter expected at that position; only then is it recorded
 * and handed to the base with the caller's flag.
 */
#include "minigames/alphabet_manager.hpp"

#include "minigames/alphabet.hpp"
#include "minigames/placeholders.hpp"
#include "platform/scenefile/text_character.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(AlphabetManager, Shooter, "AlphabetManager");

void AlphabetManager::Describe(engine::TypeBuilder<AlphabetManager>& type) {
    type.Field("index", &AlphabetManager::index)
        .Field("lastChar", &AlphabetManager::lastChar)
        .Field("word", &AlphabetManager::word);
}

void AlphabetManager::Play() {
    index = 0;
    lastChar.clear();
    word.clear();
    Shooter::Play();
}

bool AlphabetManager::Collect(engine::GameObject* collectedObj, bool collect) {
    // This first call passes false; the caller's own flag goes to the base only after the letter
    // has matched.
    if (!Shooter::Collect(collectedObj, false)) return false;
    const Level* level = currentLevel.get();
    const auto* hitLetter = collectedObj->GetComponent<Alphabet>();
    if (!level || !hitLetter || index < 0 || index >= static_cast<int>(level->objects.size())) return false;
    const engine::GameObject* next = level->objects[static_cast<std::size_t>(index)].get();
    const auto* expected = next ? next->GetComponent<Alphabet>() : nullptr;
    // Characters are compared, not objects, so with two equal letters in a word this test accepts
    // either one first.
    if (!expected || expected->character != hitLetter->character) return false;
    lastChar = engine::TextCharacterToUtf8(hitLetter->character);
    word += lastChar;
    ++index;
    Shooter::Collect(collectedObj, collect);
    return true;
}

void AlphabetManager::DisplayHits() {
    engine::Text* text = displayText.get();
    if (!text) return;
    std::string shown = displayString;
    ReplaceAll(shown, "{char}", lastChar);
    ReplaceAll(shown, "{word}", word);
    text->text = std::move(shown);
}

}  // namespace game
