/*
 * Runs one mini-game's levels from start to win. Init gathers and orders the levels and records
 * how their objects were placed, and Prepare leaves the game idle. The Play overloads lead to the
 * virtual one, which shows the level's objects and zeroes the count; Collect raises it through
 * SetCollected, and reaching the number of objects calls Win. Win stores the result, then hands
 * over to the attached key or, without one, offers the next level.
 */
#include "viz/game.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/exchange_sort.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "shell/screen_manager.hpp"
#include "viz/canvas_manager.hpp"
#include "viz/key.hpp"
#include "viz/viz_manager.hpp"
#include "viz/won_levels.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Game, engine::Component, "Game");

void Game::Describe(engine::TypeBuilder<Game>& type) {
    type.Field("gameIcon", &Game::gameIcon)
        .Field("number", &Game::number)
        .Field("gameName", &Game::gameName)
        .Field("gameCanvas", &Game::gameCanvas)
        .Field("winCanvas", &Game::winCanvas)
        .Field("levelText", &Game::levelText)
        .Field("mobileObjects", &Game::mobileObjects)
        .Field("computerObjects", &Game::computerObjects)
        .Field("isPlaying", &Game::isPlaying)
        .Field("levels", &Game::levels)
        .Field("currentLevel", &Game::currentLevel)
        .Field("key", &Game::key)
        .Field("currentIndex", &Game::currentIndex_)
        .Field("vizScript", &Game::vizScript_)
        .Field("screenScript", &Game::screenScript_)
        .Field("winText", &Game::winText)
        .Field("levelNumber", &Game::levelNumber)
        .Field("vizCanvas", &Game::vizCanvas)
        .Field("_collected", &Game::collected_)
        .Op("Init", &Game::Init)
        .Op("Prepare", &Game::Prepare)
        .Op("Play", static_cast<void (Game::*)(int)>(&Game::Play))
        .Op("Win", &Game::Win)
        .Op("PostWin", &Game::PostWin)
        .Op("Reset", &Game::Reset)
        .Op("Back", &Game::Back)
        .Op("NextButton", &Game::NextButton)
        .Op("StartNextKey", &Game::StartNextKey);
}

namespace {

void Show(const engine::Ref<engine::GameObject>& o, bool active) {
    if (engine::GameObject* g = o.get()) g->SetActive(active);
}

void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
    for (const auto& o : objects) Show(o, active);
}

}  // namespace

void Game::Init() {
    currentIndex_ = 0;
    vizScript_ = engine::RefOf(scene().FindFirst<VizManager>());
    screenScript_ = engine::RefOf(scene().FindFirst<ScreenManager>());
    // The list is rebuilt from the Level components on this object, so entries set in the scene do
    // not survive creation.
    levels.clear();
    for (Level* l : gameObject().GetComponents<Level>()) levels.push_back(l->refAs<Level>());
    engine::ExchangeSort(levels, [](const engine::Ref<Level>& l) { return l.get() ? l.get()->number : 0; });
    ShowAll(computerObjects, false);
    ShowAll(mobileObjects, true);
    placed_.clear();
    // Recorded at creation, before a Play can switch these objects, because Reset restores from
    // it. An object shared by two levels is entered twice with the same state, which does no harm.
    for (const auto& l : levels)
        if (Level* level = l.get())
            for (const auto& o : level->objects)
                if (engine::GameObject* g = o.get()) placed_.emplace_back(o, g->activeSelf());
}

void Game::Prepare() {
    isPlaying = false;
    Show(gameCanvas, false);
    Show(winCanvas, false);
}

void Game::Play(Level* level) {
    currentLevel = engine::RefOf(level);
    // Win names the finished level and looks for the next one by this number, so it must change
    // together with currentLevel.
    levelNumber = level ? level->number : 0;
    Play();
}

void Game::Play(int level) {
    Level* found = GetLevel(level);
    if (!found) return;
    Play(found);
}

void Game::Play() {
    // Hiding comes first, so an object that the current level shares with another one ends up
    // shown.
    SetAllLevelObjects(false);
    Level* level = currentLevel.get();
    if (level) ShowAll(level->objects, true);
    isPlaying = true;
    SetCollected(0);
    Show(gameCanvas, true);
    Show(winCanvas, false);
    if (engine::Text* t = levelText.get(); t && level) t->text = "Level: " + std::to_string(level->number);
}

void Game::Win() {
    // Cleared first, so a further count cannot win the level again, and so the test after
    // CompleteGame can tell whether a new level has begun.
    isPlaying = false;
    MarkLevelWon(engine(), LevelName(scene().name(), gameName, levelNumber));
    // The mark is written before this call because ShowWonLevels reads it back for the ticks.
    if (VizManager* manager = vizScript_.get())
        if (auto* canvases = manager->GetComponent<CanvasManager>()) canvases->ShowWonLevels();
    if (Key* k = key.get()) {
        k->CompleteGame();
        // The sequence's next key may have started this game again: its level is on.
        if (isPlaying) return;
        // A hidden key leaves the win canvas open, as its button carries the sequence on; a shown
        // key closes both canvases.
        const bool open = !k->display;
        Show(gameCanvas, open);
        Show(winCanvas, open);
        return;
    }
    Show(gameCanvas, false);
    Show(winCanvas, true);
    engine::GameObject* canvas = winCanvas.get();
    // After the game's last level there is nowhere to proceed: the fourth child of the
    // win canvas (its next button) and the proceed line go away, and come back for the
    // win of a level that has a next one.
    const bool last = GetLevel(levelNumber + 1) == nullptr;
    // The next level is found by number, not by position: with levels 1, 2 and 4, winning 2 counts
    // as the last, since GetLevel(3) gives null. Index 3 exists only with more than three
    // children.
    if (canvas && canvas->transform().childCount() > 3) canvas->transform().GetChild(3)->gameObject().SetActive(!last);
    if (engine::Text* t = winText.get()) {
        t->enabled = !last;
        if (!last) t->text = "Proceed to level: " + std::to_string(levelNumber + 1);
    }
    if (canvas)
        if (auto* sound = canvas->GetComponent<engine::AudioSource>()) sound->Play();
}

void Game::PostWin() {
    Show(gameCanvas, false);
    Show(winCanvas, false);
}

void Game::Reset() {
    // Ends play through the virtual Prepare, so a subclass's version runs too. currentLevel and
    // the count keep their values; isPlaying being false is what stops Collect.
    Prepare();
    // Back to the idle scene as it was authored: showing every level's objects would
    // leave this game's objects standing in the way of the scene's other games.
    for (const auto& [object, shown] : placed_) Show(object, shown);
}

void Game::Back() {
    // The objects go back to their places before the manager changes the view.
    Reset();
    if (VizManager* v = vizScript_.get()) v->Back();
}

bool Game::Collect(engine::GameObject* collectedObj, bool collect) {
    Level* level = currentLevel.get();
    if (!isPlaying || !level || !collectedObj) return false;
    for (const auto& o : level->objects) {
        if (o.get() != collectedObj) continue;
        // This may run Win inside the call, and a key sequence may then start another level, so
        // the loop is left at once. Counted objects are not remembered: callers should pass
        // collect as true once per object.
        if (collect) SetCollected(collected() + 1);
        return true;
    }
    return false;
}

void Game::NextButton() {
    Show(winCanvas, false);
    // The ticks on that canvas are already up to date, because Win refreshed them.
    Show(vizCanvas, true);
    // Back on the level row no level is being played: the won level's objective goes.
    if (VizManager* manager = vizScript_.get())
        if (auto* canvases = manager->GetComponent<CanvasManager>()) canvases->ShowDefaultObjective();
}

Level* Game::GetLevel(int number) const {
    for (const auto& l : levels)
        if (Level* level = l.get(); level && level->number == number) return level;
    return nullptr;
}

void Game::StartNextKey() {
    if (Key* k = key.get()) k->StartNextKey();
}

void Game::SetCollected(int value) {
    collected_ = value;
    Level* level = currentLevel.get();
    // The test is for equality, so the count has to rise one at a time: with three objects, 1 and
    // 2 play on and 3 wins. The value is stored first, so Win already sees the final count.
    if (isPlaying && level && value == static_cast<int>(level->objects.size())) Win();
}

void Game::SetAllLevelObjects(bool active) {
    for (const auto& l : levels)
        if (Level* level = l.get()) ShowAll(level->objects, active);
}

}  // namespace game
