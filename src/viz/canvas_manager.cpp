/*
 * Switches the scene's panels and builds the rows of icons that lead to a level. Detected, Placed
 * and Active bring the scene from loading to the main canvas, and Rescan goes back. OnStart fills
 * the game row; a tap there runs LevelSelect, which stores the game's position in index_ and
 * builds the level row, where a tap runs Play and then the report. Play and ShowWonLevels work on
 * the game that index_ points at, so LevelSelect has to come first for them to mean the chosen
 * one.
 */
#include "viz/canvas_manager.hpp"

#include <vector>

#include "platform/core/engine.hpp"
#include "platform/media/animator.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/ui_system.hpp"
#include "services/analytics_events.hpp"
#include "shell/screen_manager.hpp"
#include "viz/game.hpp"
#include "viz/viz.hpp"
#include "viz/viz_manager.hpp"
#include "viz/won_levels.hpp"

namespace game {

SPROUT_REGISTER_TYPE(CanvasManager, engine::Component, "CanvasManager");

void CanvasManager::Describe(engine::TypeBuilder<CanvasManager>& type) {
    type.Field("loadingCanvas", &CanvasManager::loadingCanvas)
        .Field("placingCanvas", &CanvasManager::placingCanvas)
        .Field("vizCanvas", &CanvasManager::vizCanvas)
        .Field("replayButton", &CanvasManager::replayButton)
        .Field("vizShow", &CanvasManager::vizShow)
        .Field("gameSelect", &CanvasManager::gameSelect)
        .Field("levelSelect", &CanvasManager::levelSelect)
        .Field("gamesContainer", &CanvasManager::gamesContainer)
        .Field("levelsContainer", &CanvasManager::levelsContainer)
        .Field("icon", &CanvasManager::icon)
        .Field("objectiveText", &CanvasManager::objectiveText)
        .Field("defaultObjective", &CanvasManager::defaultObjective)
        .Field("distance", &CanvasManager::distance)
        .Field("keyed", &CanvasManager::keyed)
        .Actions("placedFunctions", &CanvasManager::placedFunctions)
        .Field("vizScript", &CanvasManager::vizScript_)
        .Field("screenScript", &CanvasManager::screenScript_)
        .Field("index", &CanvasManager::index_)
        .Op("Detected", &CanvasManager::Detected)
        .Op("Rescan", &CanvasManager::Rescan)
        .Op("Placed", &CanvasManager::Placed)
        .Op("Active", &CanvasManager::Active)
        .Op("Replay", &CanvasManager::Replay)
        .Op("GameSelect", &CanvasManager::GameSelect)
        .Op("LevelSelect", &CanvasManager::LevelSelect)
        .Op("Play", &CanvasManager::Play)
        .Op("Wait", &CanvasManager::Wait);
}

namespace {

// A reference that resolves to null is skipped, so a scene can leave out a panel without each
// caller testing for it.
void Show(const engine::Ref<engine::GameObject>& o, bool active) {
    if (engine::GameObject* g = o.get()) g->SetActive(active);
}

}  // namespace

void CanvasManager::OnCreate() {
    // Both managers are looked up on this same object, replacing whatever the scene's fields held.
    // Either may be null, so later uses test them.
    vizScript_ = engine::RefOf(GetComponent<VizManager>());
    screenScript_ = engine::RefOf(GetComponent<ScreenManager>());
    Show(loadingCanvas, true);
    Show(placingCanvas, false);
    Show(vizCanvas, false);
}

void CanvasManager::OnStart() {
    // A keyed scene gets no game icons, because its games are started by keys.
    if (keyed) return;
    VizManager* manager = vizScript_.get();
    engine::GameObject* container = gamesContainer.get();
    if (!manager || !container) return;
    const int n = static_cast<int>(manager->games.size());
    for (int i = 0; i < n; ++i) {
        Game* g = manager->games[static_cast<std::size_t>(i)].get();
        if (!g) continue;
        const engine::Image* picture = g->gameIcon.get();
        // LevelSelect reads an icon's sibling index as an index into `games`, so the order of the
        // container's children must match that list.
        engine::GameObject* made = MakeIcon(*container, i, n, picture ? picture->sprite.path : "", g->gameName);
        // Null means a missing template or a failed clone, which the next icon would meet as well,
        // so the row ends here instead of logging once per game.
        if (!made) return;
        auto* button = made->GetComponent<engine::Button>();
        if (!button) continue;
        // The listener keeps Refs instead of pointers and tests both on each click, as either
        // object may be gone by then.
        engine::Ref<CanvasManager> self = refAs<CanvasManager>();
        engine::Ref<engine::GameObject> iconRef = made->ref();
        button->AddListener([self, iconRef] {
            if (CanvasManager* c = self.get())
                if (engine::GameObject* o = iconRef.get()) c->LevelSelect(o);
        });
    }
}

engine::GameObject* CanvasManager::MakeIcon(engine::GameObject& container, int i, int n, const std::string& sprite,
                                            const std::string& label) {
    const engine::GameObject* original = icon.get();
    if (!original) {
        engine().log().Error("CanvasManager on '" + gameObject().path() + "': no icon template to make a row from");
        return nullptr;
    }
    engine::GameObject* made = engine::Instantiate(*original, &container.transform());
    if (!made) return nullptr;
    if (auto* image = made->GetComponent<engine::Image>()) image->sprite.path = sprite;
    if (made->transform().childCount() > 0)
        if (auto* text = made->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()) text->text = label;
    // A UI rectangle joins the layout first, so that the layout takes the place given
    // below as a move and keeps it.
    if (made->rect)
        if (auto* ui = engine::UiSystem::Of(engine())) ui->UpdateLayout();
    // Centres the row on the container's origin. With a distance of 100, three icons stand at
    // -100, 0 and 100, four at -150, -50, 50 and 150, and a single one at 0.
    const float x = distance * (static_cast<float>(i) - static_cast<float>(n - 1) / 2.0f);
    made->transform().SetLocalPosition(engine::Vec3(x, 0, 0));
    return made;
}

void CanvasManager::Detected() {
    Show(placingCanvas, true);
    Show(loadingCanvas, false);
}

void CanvasManager::Rescan() {
    Show(placingCanvas, false);
    Show(loadingCanvas, true);
    if (ScreenManager* screen = screenScript_.get()) screen->Reset();
}

void CanvasManager::Placed() {
    Show(placingCanvas, false);
    // The main canvas is up before the bound actions run, so they can still change what Active has
    // set, and the narration starts after them.
    Active();
    placedFunctions.Invoke();
    Wait();
}

void CanvasManager::Active() {
    Show(vizCanvas, true);
    Show(vizShow, !keyed);
    Show(gameSelect, false);
    Show(levelSelect, false);
    ShowDefaultObjective();
}

void CanvasManager::ShowDefaultObjective() {
    if (engine::Text* t = objectiveText.get()) t->text = defaultObjective;
}

void CanvasManager::Replay() {
    VizManager* manager = vizScript_.get();
    // Tests each animator's own flag, not isActiveAndEnabled as ActiveAnimators does. The
    // narration restarts below even when the model has no animators.
    if (Viz* model = manager ? manager->viz.get() : nullptr)
        for (engine::Animator* a : model->gameObject().GetComponentsInChildren<engine::Animator>())
            if (a->enabled) a->Play("Base Layer.Start");
    Wait();
}

void CanvasManager::GameSelect() {
    Show(vizShow, false);
    Show(gameSelect, true);
    Show(levelSelect, false);
    // Clears the old level row so that the next game chosen does not add its icons to it. Removed
    // children stay attached until the frame ends, which is why ShowWonLevels counts from the
    // back.
    if (engine::GameObject* container = levelsContainer.get())
        for (engine::Transform* child : container->transform().children()) scene().Remove(child->gameObject());
}

void CanvasManager::LevelSelect(engine::GameObject* obj) {
    if (ScreenManager* screen = screenScript_.get()) screen->ButtonSound();
    // The panels change before the checks below, so the level panel opens even when there is
    // nothing to fill it with.
    Show(vizShow, false);
    Show(gameSelect, false);
    Show(levelSelect, true);
    VizManager* manager = vizScript_.get();
    engine::GameObject* container = levelsContainer.get();
    if (!obj || !manager || !container) return;
    // Stored before the range test, so an unusable index can remain here; Play and ShowWonLevels
    // therefore repeat the test before they use it.
    index_ = obj->transform().GetSiblingIndex();
    if (index_ < 0 || index_ >= static_cast<int>(manager->games.size())) return;
    Game* g = manager->games[static_cast<std::size_t>(index_)].get();
    if (!g) return;
    // Level icons carry the picture of the game icon that was tapped and differ only in their
    // label.
    const auto* picture = obj->GetComponent<engine::Image>();
    const std::string sprite = picture ? picture->sprite.path : "";
    const int m = static_cast<int>(g->levels.size());
    for (int i = 0; i < m; ++i) {
        Level* level = g->levels[static_cast<std::size_t>(i)].get();
        if (!level) continue;
        engine::GameObject* made = MakeIcon(*container, i, m, sprite, "Level " + std::to_string(level->number));
        if (!made) return;
        auto* button = made->GetComponent<engine::Button>();
        if (!button) continue;
        engine::Ref<CanvasManager> self = refAs<CanvasManager>();
        engine::Ref<Level> levelRef = level->refAs<Level>();
        engine::Ref<Game> gameRef = g->refAs<Game>();
        button->AddListener([self, levelRef, gameRef] {
            CanvasManager* c = self.get();
            Level* l = levelRef.get();
            Game* chosen = gameRef.get();
            if (!c || !l || !chosen) return;
            // Number and name are copied before Play, so the report does not depend on the level
            // or the game still being there afterwards.
            const int number = l->number;
            const std::string name = chosen->gameName;
            c->Play(l);
            c->SendAnalyticsData(number, name);
        });
    }
    // The ticks wait until the whole row stands, since icons are matched to levels by their place
    // from the end.
    ShowWonLevels();
}

void CanvasManager::ShowWonLevels() {
    VizManager* manager = vizScript_.get();
    engine::GameObject* container = levelsContainer.get();
    if (!manager || !container || index_ < 0 || index_ >= static_cast<int>(manager->games.size())) return;
    Game* g = manager->games[static_cast<std::size_t>(index_)].get();
    if (!g) return;
    // The row's icons are its last children, one for each level in order (the icons of
    // a row just closed stay before them until the frame ends).
    std::vector<Level*> levels;
    // Null levels are left out just as LevelSelect makes no icon for them, which keeps the two
    // sequences in step.
    for (const auto& level : g->levels)
        if (Level* l = level.get()) levels.push_back(l);
    const auto& icons = container->transform().children();
    // A game's win also calls this, perhaps with no row built, when index_ is still 0. Too few
    // icons then means there is nothing to tick, and the subtraction below must not go under zero.
    if (icons.size() < levels.size()) return;
    // With five icons left from a closed row and three new ones, there are eight children, first
    // is 5, and the levels match children 5, 6 and 7.
    const std::size_t first = icons.size() - levels.size();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Game::Win builds the name from the same three parts when it stores the mark; change one
        // without the other and won levels lose their ticks.
        const bool won = LevelWon(engine(), LevelName(scene().name(), g->gameName, levels[i]->number));
        // Set both ways, so a tick that a clone brings along from the template is hidden while the
        // level is not won.
        for (engine::Transform* child : icons[first + i]->children())
            if (child->gameObject().name() == "Tick") child->gameObject().SetActive(won);
    }
}

void CanvasManager::SendAnalyticsData(int level, const std::string& gameName) {
    // The report names a level the same way as the stored win does.
    const std::string levelName = LevelName(scene().name(), gameName, level);
    engine().log().Info("Started playing the level " + levelName);
    AnalyticsEvents::SendLevelStart(engine(), levelName);
}

void CanvasManager::Play(Level* level) {
    if (ScreenManager* screen = screenScript_.get()) screen->ButtonSound();
    Show(vizCanvas, false);
    VizManager* manager = vizScript_.get();
    // The level is handed to the game whose row was opened last; nothing here checks that it
    // belongs to that game.
    if (manager && index_ >= 0 && index_ < static_cast<int>(manager->games.size()))
        if (Game* g = manager->games[static_cast<std::size_t>(index_)].get()) g->Play(level);
    if (engine::Text* t = objectiveText.get()) t->text = level ? level->objective : defaultObjective;
}

void CanvasManager::Wait() {
    VizManager* manager = vizScript_.get();
    Viz* model = manager ? manager->viz.get() : nullptr;
    if (!model) return;
    // One narration at a time: a replay starts it over.
    StopRoutine(narration_);
    // The routine is made by the model but runs on this component, so the handle has to be kept
    // here for the next call to stop it.
    narration_ = StartRoutine(model->Wait(replayButton));
}

}  // namespace game
