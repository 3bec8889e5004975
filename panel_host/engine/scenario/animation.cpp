// animation.cpp - the drawn passes of a run, kept for an animation.

#include "animation.h"

#include <algorithm>
#include <cstring>

namespace gaugeview {

// Kept passes are stored as differences: PassRecorder picks and enlarges them, Animation::add cuts
// each to the rectangle that changed, and gif_frames hands out the rectangles with their delays.
// Order matters, since a frame is compared with last_, the full picture of the frame added before
// it, and makes sense only when drawn over that one. Size and memory limits are checked before a
// frame is stored, and a breach throws AnimationError.
int frame_delay(int frame, int every) {
    const auto start = [every](std::int64_t k) {
        // k * every / 18 seconds in hundredths, rounded half up.
        return (k * every * 200 + PANEL_PASSES_PER_SECOND) / (2 * PANEL_PASSES_PER_SECOND);
    };
    // The delay is the gap between two rounded start times, so rounding errors do not add up: with
    // every = 3 the starts are 0, 17, 33, 50 and the delays 17, 16, 17.
    return int(start(std::int64_t(frame) + 1) - start(frame));
}

Animation::Animation(int every) : every_(every) {
    if (every < 1) {
        throw AnimationError("passes per frame must be 1 or more");
    }
}

namespace {

struct Rect {
    int x0, y0, x1, y1;
};

// The smallest rectangle holding every pixel that differs; empty (all 0)
// when none does.
Rect changed(const Pixel* now, const Pixel* before, int width, int height) {
    // Starts inside out, so the first differing row sets all four sides; if no row differs, x1
    // stays 0 and the result is empty.
    Rect r{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        const Pixel* a = now + std::size_t(y) * width;
        const Pixel* b = before + std::size_t(y) * width;
        if (std::memcmp(a, b, std::size_t(width) * sizeof(Pixel)) == 0) {
            continue;
        }
        int first = 0;
        // Neither scan needs a bound, because memcmp has found a difference in this row.
        // Differences at columns 3 and 7 give first = 3 and last = 7, so x1 becomes 8.
        while (a[first] == b[first]) {
            ++first;
        }
        int last = width - 1;
        while (a[last] == b[last]) {
            --last;
        }
        r.x0 = std::min(r.x0, first);
        r.x1 = std::max(r.x1, last + 1);
        r.y0 = std::min(r.y0, y);
        r.y1 = y + 1;
    }
    return r.x1 <= r.x0 ? Rect{0, 0, 0, 0} : r;
}

} // namespace

void Animation::add(int pass, const Pixel* pixels, int width, int height) {
    if (frames_.empty()) {
        if (picture_size_problem(width, height)) {
            throw AnimationError("a frame of " + std::to_string(width) + " by " +
                                 std::to_string(height) + " pixels cannot be animated");
        }
        width_ = width;
        height_ = height;
    } else if (width != width_ || height != height_) {
        throw AnimationError("pass " + std::to_string(pass) + " is " + std::to_string(width) +
                             " by " + std::to_string(height) + " pixels, the first was " +
                             std::to_string(width_) + " by " + std::to_string(height_));
    }
    const Rect r =
        frames_.empty() ? Rect{0, 0, width, height} : changed(pixels, last_.data(), width, height);
    const std::size_t size = std::size_t(r.x1 - r.x0) * (r.y1 - r.y0);
    // Subtracting from the limit cannot wrap, as kept_ never exceeds it, whereas adding size to
    // kept_ might on a 32-bit build.
    if (size > MAX_ANIMATION_PIXELS - kept_) {
        throw AnimationError("the animation's frames would hold more than " +
                             std::to_string(MAX_ANIMATION_PIXELS) + " changed pixels by pass " +
                             std::to_string(pass) +
                             "; keep fewer passes (--animate-every) or use a smaller --zoom");
    }
    AnimationFrame frame{pass, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, {}};
    frame.pixels.reserve(size);
    for (int y = r.y0; y < r.y1; ++y) {
        const Pixel* row = pixels + std::size_t(y) * width;
        frame.pixels.insert(frame.pixels.end(), row + r.x0, row + r.x1);
    }
    kept_ += size;
    // A pass that changed nothing is still added, 0 by 0, so that its time on screen is kept.
    frames_.push_back(std::move(frame));
    last_.assign(pixels, pixels + std::size_t(width) * height);
}

std::vector<GifFrame> Animation::gif_frames() const {
    std::vector<GifFrame> frames;
    frames.reserve(frames_.size());
    for (std::size_t k = 0; k < frames_.size(); ++k) {
        const AnimationFrame& f = frames_[k];
        frames.push_back({f.x, f.y, f.width, f.height, f.pixels, frame_delay(int(k), every_)});
    }
    return frames;
}

PassRecorder::PassRecorder(int every, int zoom)
    : animation_(every), every_(every), zoom_(zoom < 1 ? 1 : zoom) {}

void PassRecorder::operator()(const Picture& frame) {
    ++passes_;
    // With every = 3 this keeps passes 1, 4 and 7. The Animation member has already refused an
    // every below 1, so the modulo cannot divide by zero.
    if ((passes_ - 1) % every_ != 0) {
        return;
    }
    if (zoom_ == 1) {
        animation_.add(passes_, frame.pixels().data(), frame.width(), frame.height());
        return;
    }
    const int width = frame.width() * zoom_;
    const int height = frame.height() * zoom_;
    std::vector<Pixel> big(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const Pixel* src = frame.row(y / zoom_);
        Pixel* dst = big.data() + std::size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            dst[x] = src[x / zoom_];
        }
    }
    animation_.add(passes_, big.data(), width, height);
}

} // namespace gaugeview
