// live_session_panel.cpp - the live window's panel.cfg shown as the whole
// screen at a size or as one window alone.

#include <utility>

#include "engine/live/live_session.h"

namespace gaugeview {

// Changes how the live window's panel is shown by building a new view beside the running one. The
// shortcuts below copy the current show, alter it and pass it to show_panel(), which loads the new
// view before replace_view() receives it, so a failed load leaves the running view in place.
// Without a panel_show() the shortcuts do nothing and the queries answer false.
void LiveSession::show_panel(const PanelShow& show) {
    std::vector<std::pair<std::uint32_t, double>> flown;
    if (view_->loaded()) {
        for (const SimVariable& v : sim_variables()) {
            flown.emplace_back(v.token, view_->variable(v.token));
        }
    }
    std::unique_ptr<LiveView> view;
    try {
        view = view_->shown_as(show);
        // Null means the view has no other way to be shown; that is passed over silently, unlike a
        // failed load.
        if (!view) {
            return;
        }
        view->load();
    } catch (const std::exception& error) {
        log_.say("show refused: %s", user_message(error).c_str());
        notify("show refused: " + user_message(error), true);
        return;
    }
    for (const auto& [token, value] : flown) {
        view->set_variable(token, value); // one flight, however it is shown
    }
    // Taken before the call, because the same call moves the view away.
    const std::string title = view->title();
    replace_view(std::move(view), "\"" + title + "\"");
}

void LiveSession::show_screen(ScreenSize size) {
    if (auto show = view_->panel_show()) {
        show->screen = size;
        show->alone = false;
        show_panel(*show);
    }
}

void LiveSession::toggle_alone() {
    if (auto show = view_->panel_show()) {
        show->alone = !show->alone;
        show_panel(*show);
    }
}

bool LiveSession::screen_shown(ScreenSize size) const {
    const auto show = view_->panel_show();
    return show && !show->alone && same_size(show->screen, size);
}

bool LiveSession::shows_alone() const {
    const auto show = view_->panel_show();
    return show && show->alone;
}

} // namespace gaugeview
