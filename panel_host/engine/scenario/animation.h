// animation.h - the drawn passes of a run kept for an animation: every n-th
// pass, enlarged as the run's PNG frames are, each frame only the rectangle
// of pixels that changed since the frame before (the first one whole).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/panel_pace.h"
#include "engine/pictures/gif_file.h"
#include "engine/pictures/picture.h"
#include "lib/tool_base/error.h"

namespace gaugeview {

// The pixels an animation may keep over all its frames (256 MiB of them): a
// 32-bit program holds them, the run's own pictures and the GIF made of them
// at once.
inline constexpr std::size_t MAX_ANIMATION_PIXELS = std::size_t(1) << 26;

class AnimationError : public Error {
  public:
    using Error::Error;
};

// How long frame k (from 0) of an animation showing every n-th pass at the
// panel's 18 passes a second stays, in GIF time units of 1/100 s: frame k
// starts at k * n / 18 s rounded to the nearest unit, so the units are as
// even as 1/100 s allows and never drift (for n = 1: 6, 5, 6, 5, 6, 5, 6, 5,
// 6, then again, 50 units for every 9 frames).
int frame_delay(int frame, int every);

struct AnimationFrame {
    int pass = 0;                            // from 1
    int x = 0, y = 0, width = 0, height = 0; // the changed rectangle; 0 by 0 for none
    std::vector<Pixel> pixels;               // of the rectangle, top row first
};

class Animation {
  public:
    // Throws AnimationError when `every` is below 1.
    explicit Animation(int every);

    // Adds pass `pass` drawn as `pixels` (width * height, top row first).
    // Every pass has the size of the first. Throws AnimationError when the
    // sizes differ or the frames would pass MAX_ANIMATION_PIXELS.
    void add(int pass, const Pixel* pixels, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int every() const { return every_; }
    const std::vector<AnimationFrame>& frames() const { return frames_; }
    // The frames as the GIF writer takes them, each shown for its
    // frame_delay(); they point into this animation's pixels.
    std::vector<GifFrame> gif_frames() const;

  private:
    int every_;
    int width_ = 0;
    int height_ = 0;
    std::size_t kept_ = 0;
    std::vector<Pixel> last_;
    std::vector<AnimationFrame> frames_;
};

// Records every n-th drawn pass of a run into an Animation.
class PassRecorder {
  public:
    PassRecorder(int every, int zoom);

    // One drawn pass; passes 1, 1 + n, 1 + 2n, ... are kept.
    void operator()(const Picture& frame);
    int passes() const { return passes_; }
    const Animation& animation() const { return animation_; }

  private:
    Animation animation_;
    int every_;
    int zoom_;
    int passes_ = 0;
};

} // namespace gaugeview
