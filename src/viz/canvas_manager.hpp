#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"
#include "platform/scenefile/action_list.hpp"
#include "platform/ui/text.hpp"

namespace game {

class Level;
class ScreenManager;
class VizManager;

// The screens of a visualisation scene around the model: loading, placing, and the
// main canvas with its show panel, game row and level row. A level icon starts that
// level of its game and reports the start.
class CanvasManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> loadingCanvas;
    engine::Ref<engine::GameObject> placingCanvas;
    engine::Ref<engine::GameObject> vizCanvas;
    engine::Ref<engine::GameObject> replayButton;
    engine::Ref<engine::GameObject> vizShow;
    engine::Ref<engine::GameObject> gameSelect;
    engine::Ref<engine::GameObject> levelSelect;
    engine::Ref<engine::GameObject> gamesContainer;
    engine::Ref<engine::GameObject> levelsContainer;
    // An image with a button; its first child carries a text.
    engine::Ref<engine::GameObject> icon;
    engine::Ref<engine::Text> objectiveText;
    std::string defaultObjective;
    float distance = 0;  // between neighbouring icons of a row
    bool keyed = false;  // the games are played through a key sequence
    engine::ActionList placedFunctions;

    void Detected();
    void Rescan();
    void Placed();
    void Active();
    void Replay();
    void GameSelect();
    // Ticks the icons of the open level row whose levels are won (their "Tick" child).
    void ShowWonLevels();
    // The objective line shows `defaultObjective`: no level is being played.
    void ShowDefaultObjective();

    static void Describe(engine::TypeBuilder<CanvasManager>& type);

    void OnCreate() override;
    void OnStart() override;

private:
    void LevelSelect(engine::GameObject* obj);
    void SendAnalyticsData(int level, const std::string& gameName);
    void Play(Level* level);
    void Wait();

    // A clone of `icon` under container at slot i of n, showing sprite and label.
    engine::GameObject* MakeIcon(engine::GameObject& container, int i, int n, const std::string& sprite,
                                 const std::string& label);

    engine::Ref<VizManager> vizScript_;
    engine::Ref<ScreenManager> screenScript_;
    int index_ = 0;
    engine::RoutineHandle narration_;
};

}  // namespace game
