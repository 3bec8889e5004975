// pass_recorder.h - records every n-th drawn pass of a run for an
// animation, enlarged as the run's PNG frames are.
#pragma once

#include <string>

#include "pass_stream.h"
#include "picture.h"

namespace gaugeview {

class PassRecorder {
  public:
    // Throws PassStreamError when `path` cannot be written or `every` is
    // out of range.
    PassRecorder(const std::string& path, int every, int zoom);

    // One drawn pass; passes 1, 1 + n, 1 + 2n, ... are kept.
    void operator()(const Picture& frame);
    void finish() { writer_.finish(); }
    int passes() const { return passes_; }
    int frames() const { return writer_.frames(); }

  private:
    PassStreamWriter writer_;
    int every_;
    int zoom_;
    int passes_ = 0;
};

} // namespace gaugeview
