// sliders.h - the readout's sliders, one a simulated variable
// (sim_variables()): each sets its variable as it is dragged and follows
// it when a key or the scenario changes it. Each lies below its label line
// in the readout, hidden while not wholly in the readout's view.
#pragma once

#include <windows.h>

#include <vector>

#include "../../engine/live/live_session.h"
#include "../../engine/live/readout_text.h"
#include "../../engine/live/window_layout.h"

namespace gaugeview {

class Sliders {
  public:
    explicit Sliders(LiveSession& session);
    void create(HWND window, HINSTANCE instance);

    // Where the readout's scroll puts them: `readout` its view, `top` the
    // readout's top in the client area.
    void place(const Box& readout, int top, const ReadoutText& text, bool shown);
    // Each follows its variable, unless it is being dragged; one whose
    // variable's position is the one it last followed is left alone.
    void sync();
    // A slider's WM_HSCROLL.
    void on_scroll(HWND control, WPARAM wp);
    // Where they lie on the screen, for the log.
    std::vector<WindowPlace::Slider> places() const;

  private:
    struct Slider {
        const SimVariable* variable;
        HWND control = nullptr;
        LPARAM followed = -1; // the position it was last set to follow (-1: look again)
    };
    LiveSession& session_;
    HWND window_ = nullptr;
    std::vector<Slider> sliders_;
};

} // namespace gaugeview
