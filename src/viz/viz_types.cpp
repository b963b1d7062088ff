/*
 * Enters the visualisation scene's component types in the global type registry, so that their
 * fields and operations can be found by name. The work runs in a fixed order: a guard against a
 * second run, the shell and explorer types if they are not yet known, a first pass that enters
 * bare type names, a second pass that attaches fields and operations, and last the queue of types
 * that describe themselves. In the second pass each string is the outside name and the member
 * pointer beside it is what that name reaches. The registry is the state shared with the shell and
 * explorer registration.
 */
#include "viz/viz_types.hpp"

#include "explorer/explorer_types.hpp"
#include "explorer/first_person_look.hpp"
#include "explorer/first_person_movement.hpp"
#include "explorer/fps_controls.hpp"
#include "explorer/joystick_movement.hpp"
#include "explorer/jump.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/scenefile/type_registry.hpp"
#include "shell/screen_manager.hpp"
#include "shell/shell_types.hpp"
#include "viz/canvas_manager.hpp"
#include "viz/game.hpp"
#include "viz/key.hpp"
#include "viz/key_manager.hpp"
#include "viz/level.hpp"
#include "viz/viz.hpp"
#include "viz/viz_manager.hpp"

namespace game {

// VizManager stands for the whole set in the guard below, so that exact name has to stay
// registered here. If it were renamed in the two passes but not in the guard, each call would run
// the registration again and replace descriptions already in use.
void RegisterVizTypes() {
    // Bound by reference so that the entries land in the global registry; a copy would vanish with
    // them on return.
    auto& registry = engine::TypeRegistry::Global();
    // Registering again would replace descriptions that loaded scenes' action lists point
    // into; once is enough.
    if (registry.Find("VizManager")) return;
    // VizManager refers to ScreenManager, so the shell's types have to be known first. The test
    // keeps a program that has already registered them from replacing their descriptions.
    if (!registry.Find("ScreenManager")) RegisterShellTypes();
    // The same for the first-person types: FPSControls is the probe for the set that VizManager's
    // control references need.
    if (!registry.Find("FPSControls")) RegisterExplorerTypes();

    // The types refer to one another: all are known before any field is described, so
    // that messages name the referenced types.
    registry.Register<Level>("Level");
    registry.Register<Game>("Game");
    registry.Register<Key>("Key");
    registry.Register<Viz>("Viz");
    registry.Register<VizManager>("VizManager");
    // A type that gets a description below also needs a bare entry in this group, ahead of the
    // first Field call; otherwise a description that comes earlier and refers to it would meet an
    // unknown type.
    registry.Register<CanvasManager>("CanvasManager");

    // Second pass. Registering a name again replaces its description, so a type's fields and
    // operations belong in one chain: another Register of Level further down would drop the three
    // fields given here.
    registry.Register<Level>("Level")
        .Field("number", &Level::number)
        .Field("objective", &Level::objective)
        .Field("objects", &Level::objects);

    // The strings are what scene files use, so a C++ member can be renamed freely while its string
    // stays, but changing a string cuts off files that hold the old one. The cast on Play picks
    // the overload that takes one int; with several overloads the bare member pointer would be
    // ambiguous.
    registry.Register<Game>("Game")
        .Field("gameIcon", &Game::gameIcon)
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
        .Field("currentIndex", &Game::currentIndex)
        .Field("vizScript", &Game::vizScript)
        .Field("screenScript", &Game::screenScript)
        .Field("winText", &Game::winText)
        .Field("levelNumber", &Game::levelNumber)
        .Field("vizCanvas", &Game::vizCanvas)
        .Field("_collected", &Game::_collected)
        .Op("Init", &Game::Init)
        .Op("Prepare", &Game::Prepare)
        .Op("Play", static_cast<void (Game::*)(int)>(&Game::Play))
        .Op("Win", &Game::Win)
        .Op("PostWin", &Game::PostWin)
        .Op("Reset", &Game::Reset)
        .Op("Back", &Game::Back)
        .Op("NextButton", &Game::NextButton)
        .Op("StartNextKey", &Game::StartNextKey);

    // Names count per type: Game and Key both have a number field and a StartNextKey operation,
    // and each reaches its own class's member.
    registry.Register<Key>("Key")
        .Field("number", &Key::number)
        .Field("game", &Key::game)
        .Field("level", &Key::level)
        .Field("objective", &Key::objective)
        .Field("display", &Key::display)
        .Field("keyScript", &Key::keyScript)
        .Field("completed", &Key::completed)
        .Op("StartGame", &Key::StartGame)
        .Op("CompleteGame", &Key::CompleteGame)
        .Op("StartNextKey", &Key::StartNextKey);

    // Viz gets fields but no operations, so this description gives an action list nothing to call
    // on it by name.
    registry.Register<Viz>("Viz")
        .Field("vizAudio", &Viz::vizAudio)
        .Field("idleAudio", &Viz::idleAudio)
        .Field("scale", &Viz::scale)
        .Field("scanArea", &Viz::scanArea)
        .Field("entryTime", &Viz::entryTime)
        .Field("winObject", &Viz::winObject);

    registry.Register<VizManager>("VizManager")
        .Field("viz", &VizManager::viz)
        .Field("spawned", &VizManager::spawned)
        .Field("games", &VizManager::games)
        .Field("rotateSensitivty", &VizManager::rotateSensitivty)
        .Field("scrollSensitivity", &VizManager::scrollSensitivity)
        .Field("scaleSensitivity", &VizManager::scaleSensitivity)
        .Field("mouseScaleSensitivity", &VizManager::mouseScaleSensitivity)
        .Field("minScale", &VizManager::minScale)
        .Field("maxScale", &VizManager::maxScale)
        .Field("AR", &VizManager::AR)
        .Field("controller", &VizManager::controller)
        .Field("displayText", &VizManager::displayText)
        .Field("mobileObjects", &VizManager::mobileObjects)
        .Field("computerObjects", &VizManager::computerObjects)
        .Field("canvasScript", &VizManager::canvasScript)
        .Field("screenScript", &VizManager::screenScript)
        .Field("controls", &VizManager::controls)
        .Field("moveScript", &VizManager::moveScript)
        .Field("jumpScript", &VizManager::jumpScript)
        .Field("lookScript", &VizManager::lookScript)
        .Field("joystickScripts", &VizManager::joystickScripts)
        .Field("initScale", &VizManager::initScale)
        .Field("startTime", &VizManager::startTime)
        .Field("winText", &VizManager::winText)
        .Op("Spawn", &VizManager::Spawn)
        .Op("Back", &VizManager::Back)
        .Op("SetMove", &VizManager::SetMove)
        .Op("SetAR", &VizManager::SetAR);

    // placedFunctions goes through Actions instead of Field because it is a list of calls, not a
    // plain value. Loaded action lists point into registered descriptions, which is why the guard
    // at the top must keep these from being replaced while a scene is in use.
    registry.Register<CanvasManager>("CanvasManager")
        .Field("loadingCanvas", &CanvasManager::loadingCanvas)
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
        .Field("vizScript", &CanvasManager::vizScript)
        .Field("screenScript", &CanvasManager::screenScript)
        .Field("index", &CanvasManager::index)
        .Op("Detected", &CanvasManager::Detected)
        .Op("Rescan", &CanvasManager::Rescan)
        .Op("Placed", &CanvasManager::Placed)
        .Op("Active", &CanvasManager::Active)
        .Op("Replay", &CanvasManager::Replay)
        .Op("GameSelect", &CanvasManager::GameSelect)
        .Op("LevelSelect", &CanvasManager::LevelSelect)
        .Op("Play", &CanvasManager::Play)
        .Op("Wait", &CanvasManager::Wait);

    // Types of this folder that describe themselves (KeyManager).
    engine::RegisterQueuedTypes();
}

}  // namespace game
