#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game {

// The levels a player has won, kept in the settings under keys of their own: "won:"
// followed by the level's name ("won:VizGarden_Coins_2"), holding 1.
std::string LevelName(const std::string& scene, const std::string& gameName, int level);
bool LevelWon(engine::Engine& engine, const std::string& levelName);
void MarkLevelWon(engine::Engine& engine, const std::string& levelName);

}  // namespace game
