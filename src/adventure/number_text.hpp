#pragma once

namespace engine {
class Text;
}

namespace game {

// Writes n in plain decimal into the text, leaving it alone when it already shows n.
void ShowNumber(engine::Text& text, int n);

}  // namespace game
