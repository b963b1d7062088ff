/*
 * Builds level names and keeps their won marks in Prefs; reading and marking share one key
 * builder, so they cannot drift apart.
 */
#include "viz/won_levels.hpp"

#include "shell/prefs.hpp"

namespace game {

namespace {
std::string Key(const std::string& levelName) { return "won:" + levelName; }
}  // namespace

std::string LevelName(const std::string& scene, const std::string& gameName, int level) {
    return scene + "_" + gameName + "_" + std::to_string(level);
}

bool LevelWon(engine::Engine& engine, const std::string& levelName) {
    // Any stored value other than 1 counts as not won.
    return Prefs(engine).GetInt(Key(levelName)) == 1;
}

void MarkLevelWon(engine::Engine& engine, const std::string& levelName) {
    // Reading first avoids writing a mark that is already there.
    if (!LevelWon(engine, levelName)) Prefs(engine).SetInt(Key(levelName), 1);
}

}  // namespace game
