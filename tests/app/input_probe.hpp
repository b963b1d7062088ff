#pragma once

// A component that writes what the Input module reports each frame, one log line:
//   "3: down0 held0 up0 down1 held1 up1 pos(10,20) scroll(1) touch[0 began (5,5) d(0,0)] key(Cancel) tilt(0,1,0) offline"
// Parts that are off (or at their defaults: tilt (0,0,-1), network reachable) are left
// out; the frame number and the pointer position are always there.

#include <cstdio>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/device/reachability.hpp"
#include "platform/input/input.hpp"

namespace app::test {

inline std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v) == 0 ? 0.0 : static_cast<double>(v));
    return text;
}

inline std::string Pair(engine::Vec2 v) { return "(" + Num(v.x) + "," + Num(v.y) + ")"; }

class InputProbe : public engine::Component {
public:
    void OnFrame() override {
        engine::Engine& e = engine();
        engine::Input* in = engine::Input::Of(e);
        std::string line = std::to_string(e.time().frameCount()) + ":";
        for (int b = 0; b < 2; ++b) {
            if (in->GetMouseButtonDown(b)) line += " down" + std::to_string(b);
            if (in->GetMouseButton(b)) line += " held" + std::to_string(b);
            if (in->GetMouseButtonUp(b)) line += " up" + std::to_string(b);
        }
        line += " pos" + Pair(in->mousePosition());
        if (in->mouseScrollDelta() != 0) line += " scroll(" + Num(in->mouseScrollDelta()) + ")";
        static constexpr const char* phases[] = {"began", "moved", "stationary", "ended"};
        for (const engine::Touch& t : in->touches())
            line += " touch[" + std::to_string(t.fingerId) + " " + phases[static_cast<int>(t.phase)] + " " +
                    Pair(t.position) + " d" + Pair(t.deltaPosition) + "]";
        for (const char* key : {"Cancel", "Submit", "Jump"})
            if (in->GetButtonDown(key)) line += std::string(" key(") + key + ")";
        engine::Vec3 a = in->acceleration();
        if (a != engine::Vec3(0, 0, -1)) line += " tilt(" + Num(a.x) + "," + Num(a.y) + "," + Num(a.z) + ")";
        if (auto* r = engine::Reachability::Of(e); r && !r->reachable()) line += " offline";
        e.log().Info(line);
    }
};

}  // namespace app::test
