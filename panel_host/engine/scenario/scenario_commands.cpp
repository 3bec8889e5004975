// scenario_commands.cpp - the scenario commands that act: set, ramp,
// update, click, call and draw.

#include "engine/scenario/scenario_run.h"

#include <cstdio>

#include "engine/base/file_names.h"
#include "engine/pictures/png_io.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview::detail {

// Carries out the commands that change the run rather than check it, with one carry_out overload
// for each command type. The target is the whole screen (screen_), a panel window (window_) or one
// gauge (host_), and apart from click each overload first checks that its command fits the target.
// Results stay in the Runner: the ramps, pending updates, last click, drawn flag and frame count.
void Runner::carry_out(const SetCommand& c) {
    for_the_window("set");
    drop_ramp(c.token);
    set_var(c.token, c.value);
}

void Runner::carry_out(const RampCommand& c) {
    for_the_window("ramp");
    drop_ramp(c.token);
    // Without `from` the ramp starts at the value the variable has when the command runs. With it
    // the variable is set to the start at once, ahead of the next update pass.
    const double from = c.from ? *c.from : var(c.token);
    if (c.from) {
        set_var(c.token, from);
    }
    ramps_.push_back(Ramp{c.token, from, c.to, c.updates, 0});
}

void Runner::carry_out(const UpdateCommand& c) {
    for_the_window("update");
    if (!panel()) {
        need_installed("update");
    }
    // A paced run only notes the count and returns, so the passes are still to come when this
    // command ends; otherwise they are all made here.
    if (options_.paced) {
        pending_updates_ = c.count;
        return;
    }
    for (int i = 0; i < c.count; ++i) {
        update_pass();
    }
}

// In a panel window without gaugeNN the point is a window pixel, and the
// press goes to the topmost gauge with a mouse area there.
void Runner::carry_out(const ClickCommand& c) {
    for (int i = 0; i < c.times; ++i) {
        if (host_ == nullptr && window_ == nullptr) {
            const auto reached = screen_->click(c.x, c.y, c.action);
            // Entry 0 stands for no area reached, the value `expect reached none` parses to. Each
            // click overwrites the last outcome, so `times 3` keeps only the third.
            last_click_ = ClickOutcome{reached ? reached->in.area.entry : 0, 0};
        } else if (host_ == nullptr) {
            const auto reached = window_->click(c.x, c.y, c.action);
            last_click_ = ClickOutcome{reached ? reached->area.entry : 0, 0};
        } else {
            last_click_ = host_->click(c.x, c.y, c.action);
        }
    }
}

void Runner::carry_out(const CallCommand& c) {
    for_a_gauge("call");
    switch (c.routine) {
    case Routine::query:
        host_->query();
        break;
    case Routine::install:
        if (host_->installed()) {
            fail("cannot install: the gauge is installed already (add 'call kill' first)");
        }
        host_->install(c.arg);
        break;
    case Routine::initialize:
        need_installed("initialize");
        host_->initialize();
        break;
    case Routine::update:
        need_installed("update");
        if (panel()) {
            host_->update(); // that gauge's routine alone
            break;
        }
        update_pass();
        passed_ = true;
        break;
    case Routine::generate:
        need_installed("generate");
        host_->generate(c.arg);
        break;
    case Routine::draw:
        need_installed("draw");
        host_->draw();
        drawn_ = true;
        break;
    case Routine::kill:
        need_installed("kill");
        host_->kill();
        break;
    }
}

void Runner::carry_out(const DrawCommand& c) {
    for_the_window("draw");
    if (screen_ != nullptr) {
        screen_->compose();
    } else if (window_ != nullptr) {
        window_->compose();
    } else {
        need_installed("draw");
        host_->draw();
    }
    drawn_ = true;
    std::string path = c.path;
    // A name that starts with a slash, a backslash or a drive such as "C:" is used as it stands. A
    // relative one goes under out_dir, so "a.png" with "out" lands in the folder out.
    if (!options_.out_dir.empty() && !path.empty() && path[0] != '/' && path[0] != '\\' &&
        !(path.size() > 1 && path[1] == ':')) {
        make_folders(options_.out_dir);
        // Joined with the separator the folder's name is written with.
        path = shown(written_like(file_path(options_.out_dir), options_.out_dir) / file_path(path));
    }
    write_png(frame(), path, options_.zoom);
    ++result_.frames;
    if (options_.log != nullptr) {
        std::fprintf(options_.log, "%s%swrote %s\n", where().c_str(), where().empty() ? "" : ": ",
                     path.c_str());
    }
}

void Runner::carry_out(const ShowWindowCommand& c) {
    if (screen_ == nullptr) {
        fail("opening and closing windows is for the whole panel (--screen); this run has one "
             "window");
    }
    // The NN of WindowNN need not be the window's place in the screen's list, so it is turned into
    // an index first; a negative index means there is no such window.
    const int i = screen_->window_numbered(c.window);
    if (i < 0) {
        fail("the panel has no window Window" + std::string(c.window < 10 ? "0" : "") +
             std::to_string(c.window) + " (it has " + std::to_string(screen_->windows()) +
             ", Window00 up)");
    }
    screen_->show(i, c.toggle ? !screen_->shown(i) : c.show);
}

} // namespace gaugeview::detail
