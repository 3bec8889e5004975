// scenario_target.cpp - what a scenario line is for: the one gauge, or in
// a panel window the whole window or the gauge its gaugeNN names; the
// variables, the frame and the elements it reads there, and the update
// passes with the ramps they step.

#include "engine/scenario/scenario_run.h"

#include <algorithm>
#include <string_view>

#include "engine/host/host_text.h"

namespace gaugeview::detail {

using host_text::hex;

// The gauge a line is for: the window's gauge of its gaugeNN, or none
// (the whole window) in a panel window; the one gauge otherwise.
void Runner::select(const Command& c) {
    if (screen_ != nullptr) {
        select_window(c);
    } else if (c.window) {
        command_ = &c;
        fail("a line beginning with 'window NN' is for a window of the whole panel "
             "(--screen); this run has one window");
    }
    if (window_ == nullptr) {
        if (screen_ != nullptr) {
            if (c.gauge) {
                command_ = &c;
                fail("a gauge of the screen is named by its window first: window NN gaugeNN");
            }
            host_ = nullptr;
            return;
        }
        if (c.gauge) {
            command_ = &c;
            fail("a line beginning with gaugeNN is for a gauge of a panel window "
                 "(--panel-cfg); this run has one gauge");
        }
        return;
    }
    host_ = nullptr;
    if (!c.gauge) {
        return;
    }
    for (WindowGauge& g : window_->gauges()) {
        if (g.line->number == *c.gauge) {
            if (!g.running()) {
                command_ = &c;
                fail(g.line->key + " of the window is not drawn (" + g.label + ")");
            }
            host_ = g.host.get();
            return;
        }
    }
    command_ = &c;
    fail("the window has no gauge numbered " + std::to_string(*c.gauge));
}

// The screen's window a line begins with, or none (the whole screen).
void Runner::select_window(const Command& c) {
    window_ = nullptr;
    if (!c.window) {
        return;
    }
    const int i = screen_->window_numbered(*c.window);
    if (i < 0) {
        command_ = &c;
        fail("the panel has no window Window" + std::string(*c.window < 10 ? "0" : "") +
             std::to_string(*c.window) + " (it has " + std::to_string(screen_->windows()) +
             ", Window00 up)");
    }
    window_ = &screen_->window(i);
}

// Lines that only a whole window or only one gauge can carry out.
void Runner::for_the_window(const char* what) const {
    if (screen_ != nullptr && window_ != nullptr && std::string_view(what) != "expect pixel") {
        fail(std::string(what) +
             " is for the whole screen, whose windows share one simulation: write it without "
             "window NN");
    }
    if (panel() && host_ != nullptr) {
        fail(std::string(what) +
             " is for the whole window, whose gauges share one simulation and one frame: "
             "write it without gaugeNN");
    }
}

void Runner::for_a_gauge(const char* what) const {
    if (host_ == nullptr) {
        fail(std::string(what) + " is for one gauge of the window: begin the line with its "
                                 "gaugeNN");
    }
}

void Runner::need_installed(const char* doing) const {
    if (!host_->installed()) {
        fail(std::string("cannot ") + doing +
             ": the gauge is not installed (add 'call install' first)");
    }
}

void Runner::set_var(std::uint32_t token, double value) {
    if (screen_ != nullptr) {
        screen_->set_variable(token, value);
    } else if (window_ != nullptr) {
        window_->set_variable(token, value);
    } else {
        host_->set_variable(token, value);
    }
}

double Runner::var(std::uint32_t token) const {
    if (screen_ != nullptr) {
        return screen_->variable(token);
    }
    return window_ != nullptr ? window_->variable(token) : host_->variable(token);
}

const Picture& Runner::frame() const {
    if (screen_ != nullptr && window_ == nullptr) {
        return screen_->frame();
    }
    return window_ != nullptr ? window_->frame() : host_->panel_picture();
}

void Runner::update_pass() {
    for (Ramp& ramp : ramps_) {
        ++ramp.done;
        const double value = ramp.done >= ramp.updates
                                 ? ramp.to
                                 : ramp.from + (ramp.to - ramp.from) * ramp.done / ramp.updates;
        set_var(ramp.token, value);
    }
    std::erase_if(ramps_, [](const Ramp& r) { return r.done >= r.updates; });
    if (screen_ != nullptr) {
        screen_->pass(); // every window's pass, then the screen composed
        drawn_ = true;
        if (options_.on_drawn_pass) {
            options_.on_drawn_pass(screen_->frame());
        }
        return;
    }
    if (window_ != nullptr) {
        window_->pass(); // every gauge's update, then the window composed
        drawn_ = true;
        if (options_.on_drawn_pass) {
            options_.on_drawn_pass(window_->frame());
        }
        return;
    }
    host_->update();
    if (options_.on_drawn_pass) {
        host_->draw();
        drawn_ = true;
        options_.on_drawn_pass(host_->panel_picture());
    }
}

void Runner::drop_ramp(std::uint32_t token) {
    std::erase_if(ramps_, [token](const Ramp& r) { return r.token == token; });
}

ElementHeader* Runner::element(const Selector& s) const {
    const auto& elements = host_->elements();
    if (!s.by_bitmap) {
        if (s.number >= elements.size()) {
            fail("the gauge has no element " + std::to_string(s.number) + " (it has " +
                 std::to_string(elements.size()) + ", numbered from 0)");
        }
        return elements[s.number];
    }
    for (ElementHeader* e : elements) {
        if (e->bitmap_id == s.number) {
            return e;
        }
    }
    fail("no element of the gauge shows bitmap " + hex(s.number));
}

std::string Runner::describe(const Selector& s) {
    return s.by_bitmap ? "bitmap " + hex(s.number) : "element " + std::to_string(s.number);
}

} // namespace gaugeview::detail
