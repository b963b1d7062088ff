#pragma once

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/scenefile/action_list.hpp"
#include "platform/ui/text.hpp"

namespace game {

class Key;
class ScreenManager;
class VizManager;

// Plays a scene's games as a fixed sequence of keys: a row of key icons, one key's level
// after the other, a tint and a burst on each shown key that is won, the scene's
// end-of-sequence actions after the last key, and a clock running from the first key.
class KeyManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> keyIconTemplate;          // carries an image
    engine::Ref<engine::GameObject> collectParticleTemplate;  // burst on a collected icon
    engine::Ref<engine::GameObject> keysContainer;            // holds the key icons only
    std::vector<engine::Ref<engine::Text>> timeTexts;
    std::string timeDisplayString;  // every "{time}" becomes the elapsed time
    float distance = 0;             // between neighbouring shown icons
    engine::Color normalColor;
    engine::Color collectedColor;
    engine::ActionList onCollectedAll;

    static void Describe(engine::TypeBuilder<KeyManager>& type);

    // Starts the key if it is the next one and the current one has been won.
    void StartKey(int number);
    void StartKey(Key* key);
    // Collects the current key if its level was won; false when it was not.
    bool GetKey();
    // Starts the key after the current one, or ends the sequence.
    void StartNextKey();

    Key* currentKey() const;
    int currentIndex() const { return currentIndex_; }
    const std::vector<engine::Ref<Key>>& keys() const { return keys_; }
    // What the clock displays show at this moment.
    std::string ClockText() const;

    void OnStart() override;
    void OnFrame() override;

private:
    Key* FindKey(int number) const;
    // The current key: its objective is shown and its game starts.
    void SetCurrentKey(Key* key);
    engine::GameObject* IconOf(int index) const;

    std::vector<engine::Ref<Key>> keys_;
    engine::Ref<Key> currentKey_;
    int currentIndex_ = -1;
    engine::Ref<ScreenManager> screenScript_;
    engine::Ref<VizManager> vizScript_;
    float startTime_ = 0;
};

}  // namespace game
