// Scene files and state dumps reach every field of the framework's components.

#include "viz_fixture.hpp"

namespace game {
namespace {

using namespace engine;

TEST(VizTypes, EveryFieldAndOperationIsRegistered) {
    // Fills the global registry first, as the lookups below are by name.
    RegisterVizTypes();
    struct Case {
        const char* type;
        const char* base;
        std::vector<const char*> fields;
        std::vector<const char*> operations;
    };
    // The strings are what a scene file must spell, so they count letter by letter,
    // rotateSensitivty included, and need not match the C++ member: the manager's ar is listed as
    // AR. The order of the fields matters too, the order of the operations does not.
    const Case cases[] = {
        {"Level", nullptr, {"number", "objective", "objects"}, {}},
        {"Game", nullptr,
         {"gameIcon", "number", "gameName", "gameCanvas", "winCanvas", "levelText", "mobileObjects",
          "computerObjects", "isPlaying", "levels", "currentLevel", "key", "currentIndex", "vizScript",
          "screenScript", "winText", "levelNumber", "vizCanvas", "_collected"},
         {"Init", "Prepare", "Play", "Win", "PostWin", "Reset", "Back", "NextButton", "StartNextKey"}},
        {"Key", nullptr, {"number", "game", "level", "objective", "display", "keyScript", "completed"},
         {"StartGame", "CompleteGame", "StartNextKey"}},
        {"KeyManager", nullptr,
         {"keyIconTemplate", "collectParticleTemplate", "keysContainer", "timeTexts", "timeDisplayString", "distance",
          "normalColor", "collectedColor", "onCollectedAll", "keys", "_currentKey", "currentIndex", "screenScript",
          "vizScript", "startTime"},
         {"StartKey", "StartNextKey"}},
        {"Viz", nullptr, {"vizAudio", "idleAudio", "scale", "scanArea", "entryTime", "winObject"}, {}},
        {"VizManager", nullptr,
         {"viz", "spawned", "games", "rotateSensitivty", "scrollSensitivity", "scaleSensitivity",
          "mouseScaleSensitivity", "minScale", "maxScale", "AR", "controller", "displayText", "mobileObjects",
          "computerObjects", "canvasScript", "screenScript", "controls", "moveScript", "jumpScript", "lookScript",
          "joystickScripts", "initScale", "startTime", "winText"},
         {"Spawn", "Back", "SetMove", "SetAR"}},
        {"CanvasManager", nullptr,
         {"loadingCanvas", "placingCanvas", "vizCanvas", "replayButton", "vizShow", "gameSelect", "levelSelect",
          "gamesContainer", "levelsContainer", "icon", "objectiveText", "defaultObjective", "distance", "keyed",
          "placedFunctions", "vizScript", "screenScript", "index"},
         {"Detected", "Rescan", "Placed", "Active", "Replay", "GameSelect", "LevelSelect", "Play", "Wait"}},
    };
    for (const Case& c : cases) {
        const TypeInfo* t = TypeRegistry::Global().Find(c.type);
        // Stops the test at a missing type, since t is used in the next lines.
        ASSERT_NE(t, nullptr) << c.type;
        // A missing name is reported here as type and field, such as Key.level, which is easier to
        // read than the mismatch of the whole lists below.
        for (const char* f : c.fields) EXPECT_NE(t->FindField(f), nullptr) << c.type << "." << f;
        for (const char* o : c.operations) EXPECT_NE(t->FindOperation(o), nullptr) << c.type << "." << o;
        // Fields keep their declared order.
        std::vector<std::string> order;
        t->ForEachField([&](const FieldInfo& f) { order.push_back(f.name); });
        // The whole list is compared, so a newly registered field fails the test until it is added
        // to the case in its place. Operations are looked up one by one, so an extra operation
        // passes.
        EXPECT_EQ(order, std::vector<std::string>(c.fields.begin(), c.fields.end())) << c.type;
    }
    // The model is only a base: a scene cannot make a bare Game.
    EXPECT_FALSE(TypeRegistry::Global().Find("Game")->factory);
    // Level has a factory, which shows that the check on Game tells the two kinds of type apart.
    EXPECT_TRUE(TypeRegistry::Global().Find("Level")->factory);
}

}  // namespace
}  // namespace game
