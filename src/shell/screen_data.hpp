#pragma once

namespace game {

// Which carousel entry was tapped last; lives for the whole process.
struct ScreenData {
    static int currentLevel;
};

}  // namespace game
