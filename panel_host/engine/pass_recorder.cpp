// pass_recorder.cpp - drawn passes into the pass stream.

#include "pass_recorder.h"

#include <vector>

namespace gaugeview {

PassRecorder::PassRecorder(const std::string& path, int every, int zoom)
    : writer_(path, every), every_(every), zoom_(zoom < 1 ? 1 : zoom) {}

void PassRecorder::operator()(const Picture& frame) {
    ++passes_;
    // Counting from zero keeps pass 1: with every_ at 3, passes 1, 4 and 7 go on. The writer's
    // constructor has thrown for an every_ below 1, so the remainder has no zero divisor.
    if ((passes_ - 1) % every_ != 0) {
        return;
    }
    if (zoom_ == 1) {
        writer_.add(passes_, frame.pixels().data(), frame.width(), frame.height());
        return;
    }
    const int width = frame.width() * zoom_;
    const int height = frame.height() * zoom_;
    std::vector<Pixel> big(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const Pixel* src = frame.row(y / zoom_);
        Pixel* dst = big.data() + std::size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            // Integer division repeats source pixels: at zoom 3, columns 0 to 2 read source column
            // 0.
            dst[x] = src[x / zoom_];
        }
    }
    writer_.add(passes_, big.data(), width, height);
}

} // namespace gaugeview
