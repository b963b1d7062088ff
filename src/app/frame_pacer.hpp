#pragma once

namespace app {

// Keeps a frame loop to at most one frame per display refresh when the swap does not
// wait for it (no vertical sync). Frames keep a steady cadence: each is due one period
// after the one before, and a loop that fell behind starts again from now instead of
// racing to catch up.
class FramePacer {
public:
    static constexpr int kDefaultRate = 60;

    // rate: frames a second; 0 or less means the default.
    explicit FramePacer(int rate);

    int rate() const { return rate_; }

    // Times in seconds: when the frame started and now, at its end. Returns how long to
    // wait before the next frame starts (0 when it is already due).
    double WaitAfterFrame(double frameStart, double now);

private:
    int rate_;
    double period_;
    double due_ = -1;  // when the next frame may start; negative before the first frame
};

}  // namespace app
