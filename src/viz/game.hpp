#pragma once

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "viz/level.hpp"

namespace game {

class Key;
class ScreenManager;
class VizManager;

// The shared base of every mini-game: numbered levels, a game canvas while a level is
// played, a win canvas when it is won, the count of collected objects and the win test.
class Game : public engine::Component {
public:
    engine::Ref<engine::Image> gameIcon;
    int number = 0;
    std::string gameName;
    engine::Ref<engine::GameObject> gameCanvas;
    engine::Ref<engine::GameObject> winCanvas;
    engine::Ref<engine::Text> levelText;
    std::vector<engine::Ref<engine::GameObject>> mobileObjects;
    std::vector<engine::Ref<engine::GameObject>> computerObjects;
    bool isPlaying = false;
    std::vector<engine::Ref<Level>> levels;
    engine::Ref<Level> currentLevel;
    engine::Ref<Key> key;

    static void Describe(engine::TypeBuilder<Game>& type);

protected:
    int currentIndex_ = 0;
    engine::Ref<VizManager> vizScript_;
    engine::Ref<ScreenManager> screenScript_;

public:
    engine::Ref<engine::Text> winText;
    int levelNumber = 0;
    engine::Ref<engine::GameObject> vizCanvas;

    // Plays a level: by reference, or by number (nothing when no level has it).
    void Play(Level* level);
    void Play(int level);
    // For the win canvas's buttons: back to the main canvas, or on to the next key.
    void NextButton();
    void StartNextKey();
    // The first level in `levels` with this number, or null.
    Level* GetLevel(int number) const;

    // The overridable slots, in this order; calls inside the model go through them.
protected:
    virtual void Init();     // creation step: finds the managers, sorts the levels
    virtual void Prepare();  // start step and reset: idle, canvases hidden
    virtual void Play();     // starts currentLevel
    virtual void Win();      // ends the current level as won

public:
    virtual void PostWin();  // closes both canvases when a key sequence moves on
    virtual void Reset();    // idle again, every level's objects back as the scene placed them
    virtual void Back();     // Reset, then the scene's main canvas
    // Whether collectedObj belongs to the running level; counts it when collect is true.
    virtual bool Collect(engine::GameObject* collectedObj, bool collect);

    void OnCreate() final { Init(); }
    void OnStart() final { Prepare(); }

protected:
    Game() = default;

    // The objects collected in the current level; writing it runs the win test.
    int collected() const { return collected_; }
    void SetCollected(int value);

    // Shows or hides every object of every level.
    void SetAllLevelObjects(bool active);

private:
    int collected_ = 0;
    // Each level object and whether the scene placed it shown, recorded at creation.
    std::vector<std::pair<engine::Ref<engine::GameObject>, bool>> placed_;
};

}  // namespace game
