// gif_recording.cpp - the passes recorded for the live window's GIF.

#include "gif_recording.h"

namespace gaugeview {

// The first refusal sets full_, which is not reset here: later frames are turned away at once and
// the first reason stays.
bool GifRecording::add(const Picture& frame) {
    if (full_) {
        return false;
    }
    const Animation& kept = recorder_.animation();
    if (frames() >= MOST_FRAMES) {
        // The seconds come from the same pace as MOST_FRAMES, so the text reads 300 s.
        full_ = "it holds " + std::to_string(MOST_FRAMES) + " frames, the most it keeps (" +
                std::to_string(MOST_FRAMES / PANEL_PASSES_PER_SECOND) + " s at the panel's pace)";
    } else if (frames() > 0 && (frame.width() != kept.width() || frame.height() != kept.height())) {
        full_ = "the frame is now " + std::to_string(frame.width()) + " by " +
                std::to_string(frame.height()) + " pixels, the recording's " +
                std::to_string(kept.width()) + " by " + std::to_string(kept.height());
    } else {
        // The limit on changed pixels shows only while the recorder takes the frame in, as an
        // exception, so it cannot be tested beforehand like the other two.
        try {
            recorder_(frame);
            return true;
        } catch (const AnimationError&) {
            full_ = "its frames hold " + std::to_string(MAX_ANIMATION_PIXELS) +
                    " changed pixels, the most it keeps";
        }
    }
    return false;
}

} // namespace gaugeview
