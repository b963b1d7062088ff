#include "app/frame_pacer.hpp"

namespace app {

FramePacer::FramePacer(int rate) : rate_(rate > 0 ? rate : kDefaultRate), period_(1.0 / rate_) {}

double FramePacer::WaitAfterFrame(double frameStart, double now) {
    if (due_ < 0) due_ = frameStart;  // the first frame sets the cadence
    due_ += period_;
    if (due_ <= now) {  // behind: no wait, and the cadence starts again from here
        due_ = now;
        return 0;
    }
    return due_ - now;
}

}  // namespace app
