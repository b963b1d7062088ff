#pragma once

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "shell/screen_manager.hpp"

namespace game {

// The hub's carousel: a row of icons that glides behind the finger, snaps to whole
// entries, draws the centred entry larger, and launches the centred entry when tapped.
class Scroll : public engine::Component {
public:
    engine::Ref<ScreenManager> script;
    float sensitivity = 1;
    float speed = 0.1f;
    float snapDelay = 0.1f;
    float edgeError = 0;
    float distance = 550;
    float minScale = 1;
    float maxScale = 1.5f;
    std::vector<engine::Ref<engine::GameObject>> games;
    std::vector<std::string> viz;
    engine::Ref<engine::GameObject> currentSelectedLevel;

    float displayPos() const { return displayPos_; }
    void SetDisplayPos(float p);  // lays the row out
    float pos() const { return pos_; }
    void SetPos(float v);         // clamps to the row's ends

    static void Describe(engine::TypeBuilder<Scroll>& type);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    // How long a launch is refused after the hub opened from a tap: the second tap of a
    // double tap on the button that opened it lands on the centred entry.
    static constexpr float kOpeningTapGuard = 0.5f;
    // How far (screen pixels) the pointer may stray from its press for the release on an
    // entry to be a tap; farther, it ends a drag of the row, which the snap settles.
    static constexpr float kTapSlop = 20;

    // Private in spirit; reachable for action lists and tests.
    void EndDrag();
    void CheckForLevelCenter(engine::GameObject* obj);
    void Play(engine::GameObject* obj);

    float displayPos_ = 0;
    float pos_ = 0;
    float prevPos = 0;
    bool moved = false;

private:
    bool openedByTap_ = false;
    float openedAt_ = 0;  // unscaled time
    bool pressSeen_ = false;
    float pressX_ = 0;
    bool dragged_ = false;  // the pointer strayed past kTapSlop since its press

    engine::Routine MoveToCenter(engine::Ref<engine::GameObject> obj);
    int childCount() const;
};

}  // namespace game
