// pass_stream.h - the drawn passes of a run, as gaugeview.exe hands them to
// the GIF tool: a small lossless file of frames, each frame only the
// rectangle of pixels that changed since the frame before.
//
//   header  "GVPASSES", then six little-endian 32-bit words: format (1),
//           width, height, passes per frame (n of --animate-every), panel
//           passes a second (18), 0
//   frame   five words: pass number (from 1), x, y, width, height of the
//           changed rectangle (0 by 0 for no change); then width * height
//           pixels, three bytes each (red, green, blue), top row first
//
// The first frame covers the whole picture.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace gaugeview {

class FileWriter;

inline constexpr int PANEL_PASSES_PER_SECOND = 18;

class PassStreamError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// How long frame k (from 0) of an animation showing every n-th pass at the
// panel's 18 passes a second stays, in GIF time units of 1/100 s: frame k
// starts at k * n / 18 s rounded to the nearest unit, so the units are as
// even as 1/100 s allows and never drift (for n = 1: 6, 5, 6, 5, 6, 5, 6, 5,
// 6, then again, 50 units for every 9 frames).
int frame_delay(int frame, int every);

class PassStreamWriter {
  public:
    // Opens `path` for writing; throws PassStreamError naming it.
    PassStreamWriter(const std::string& path, int every);
    ~PassStreamWriter();
    PassStreamWriter(const PassStreamWriter&) = delete;
    PassStreamWriter& operator=(const PassStreamWriter&) = delete;

    // Adds pass `pass` drawn as `pixels` (0x00RRGGBB, width * height, top
    // row first). Every pass has the size of the first.
    void add(int pass, const std::uint32_t* pixels, int width, int height);
    // Writes what is buffered and closes the file; throws on a write error.
    void finish();
    int frames() const { return frames_; }

  private:
    void put_words(std::initializer_list<std::uint32_t> words);
    void put(std::span<const std::uint8_t> bytes);
    std::string path_;
    std::unique_ptr<FileWriter> file_;
    int every_ = 1;
    int width_ = 0;
    int height_ = 0;
    int frames_ = 0;
    std::vector<std::uint32_t> last_;
};

struct PassFrame {
    int pass = 0;
    int x = 0, y = 0, width = 0, height = 0; // the changed rectangle
    std::vector<std::uint32_t> pixels;       // of the rectangle, 0x00RRGGBB
};

struct PassStream {
    int width = 0;
    int height = 0;
    int every = 1;
    int passes_per_second = PANEL_PASSES_PER_SECOND;
    std::vector<PassFrame> frames;
};

// Reads a whole stream, checking every field; throws PassStreamError naming
// the file and the frame.
PassStream read_pass_stream(const std::string& path);

} // namespace gaugeview
