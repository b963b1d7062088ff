#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/input/input.hpp"

namespace engine {

// Input events planned for given frames (numbers as in Time::frameCount), handed to the
// Input module at step 1 of their frame. Events of one frame keep the order they were
// queued in; events planned for a frame already past come with the next frame.
class ScriptedInput : public InputSource {
public:
    void Queue(std::int64_t frame, InputEvent event);
    // A button press wherever the pointer is once the frame's earlier events are applied.
    void QueueAtPointer(std::int64_t frame, InputEvent press);

    void Poll(Engine& engine, std::vector<InputEvent>& events) override;

    bool empty() const { return planned_.empty(); }

private:
    struct Planned {
        InputEvent event;
        bool atPointer = false;
    };
    std::map<std::int64_t, std::vector<Planned>> planned_;
};

}  // namespace engine
