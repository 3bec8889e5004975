// gif_recording.h - the live window's Record GIF: every pass drawn while it
// records, at the frame's own size (zoom 1, whatever the window shows, so a
// zoom changed while it records changes nothing), written as a looping GIF
// shown at the panel's pace, as --animate writes a scenario's passes.
#pragma once

#include <optional>
#include <string>

#include "engine/base/panel_pace.h"
#include "engine/scenario/animation.h"

namespace gaugeview {

class GifRecording {
  public:
    // Five minutes at the panel's pace: the frames stay within what a
    // 32-bit program holds beside the GIF made of them.
    static constexpr int MOST_FRAMES = 5 * 60 * PANEL_PASSES_PER_SECOND;

    GifRecording() : recorder_(1, 1) {}

    // Adds a drawn pass. False, with full() giving why, once no more can be
    // kept: MOST_FRAMES reached, the changed pixels past
    // MAX_ANIMATION_PIXELS, or a frame of another size than the first (a
    // reload or another file). The frame refused is not kept.
    bool add(const Picture& frame);
    int frames() const { return int(recorder_.animation().frames().size()); }
    const std::optional<std::string>& full() const { return full_; }
    const Animation& animation() const { return recorder_.animation(); }

  private:
    PassRecorder recorder_;
    std::optional<std::string> full_;
};

} // namespace gaugeview
