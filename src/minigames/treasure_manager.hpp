#pragma once

#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "platform/ui/text.hpp"
#include "viz/game.hpp"

namespace game {

class Inventory;
class Treasure;

// The treasure hunt: the player taps hidden things of given kinds in the scene. Each
// find flies a picture of its kind into the inventory slot of that kind, whose count
// drops on arrival; the level is won when every treasure has arrived. Pressing a slot
// shows a hint marker over a treasure of its kind for a while, then a cooldown runs.
class TreasureManager : public Game {
public:
    engine::Ref<engine::GameObject> icon;       // the flying picture, cloned under the game canvas
    engine::Ref<engine::GameObject> inventory;  // the panel of Inventory slots
    engine::Ref<engine::GameObject> hint;       // the marker on the game canvas
    engine::Ref<engine::GameObject> hintHelp;
    float hintDisplayTime = 0;  // seconds a hint stays shown
    float hintGapTime = 0;      // seconds between two hints, from the moment one is shown
    float hintOffsetSize = 0;   // the marker's random offset, in marker widths
    engine::Ref<engine::Text> hintsText;
    engine::Ref<engine::GameObject> hintFruit;  // what the current hint points at
    engine::Vec2 offset{0, 0};                  // the current hint's offset, canvas units
    engine::Ref<engine::GameObject> particles;  // shown where a treasure is tapped

    static void Describe(engine::TypeBuilder<TreasureManager>& type);

    using Game::Collect;
    using Game::Play;
    void Reset() override;

    // For the slots' buttons: a hint for the kind of the slot just pressed.
    void ShowHint();
    void SetHintHelp(bool active);

    void OnFrame() override;

protected:
    void Play() override;

private:
    void AddTreasure(const Treasure& treasure);
    // A tapped treasure: starts its flight when it belongs to the level and has a slot.
    void Collect(engine::GameObject* collectedObj);
    engine::Routine MoveFruit(engine::Ref<engine::GameObject> collectedObj, engine::Ref<engine::GameObject> sprite,
                              engine::Ref<Inventory> script);
    void HideHint();
    void DisplayHints();
    void HandleTap();
    void PlaceHint();
    // Ends every flight under way and takes its picture away.
    void StopFlights();

    // The first active slot of this kind, or null.
    Inventory* SlotFor(const Treasure& treasure) const;
    // A screen point or a world point of the UI in the game canvas's own space.
    engine::Vec3 InGameCanvas(engine::Vec3 world) const;

    std::vector<engine::Ref<engine::GameObject>> flying_;  // pictures under way
    unsigned flights_ = 0;  // raised by StopFlights: older flights end at their next step
};

}  // namespace game
