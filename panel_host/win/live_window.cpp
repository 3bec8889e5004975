// live_window.cpp - the live window's run: the session made and loaded,
// the window (window/gauge_window) opened on it and run until it closes.

#include "live_window.h"

#include <windows.h>

#include <shlobj.h>

#include "../engine/base/file_names.h"
#include "../engine/live/live_session.h"
#include "lib/tool_base/file_io.h"
#include "live_opener.h"
#include "window/gauge_window.h"

namespace gaugeview {

namespace {

class SystemTime final : public TimeSource {
  public:
    SystemTime() {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        period_ = 1.0 / double(f.QuadPart);
    }
    double now() const override {
        LARGE_INTEGER t;
        QueryPerformanceCounter(&t);
        return double(t.QuadPart) * period_;
    }

  private:
    double period_ = 0.0;
};

} // namespace

const TimeSource& system_time() {
    static const SystemTime time;
    return time;
}

std::string window_pictures_folder(const std::optional<std::string>& pictures) {
    if (pictures) {
        return *pictures;
    }
    wchar_t folder[MAX_PATH] = L"";
    if (SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) {
        return "";
    }
    return shown(file_path(narrow(folder)) / "gaugeview");
}

int run_live_window(std::unique_ptr<LiveView> view, int zoom, int rate, const WindowFiles& files) {
    LiveSession session(std::move(view), LiveLog(stdout), system_time(), zoom, rate);
    session.load(); // faults here are bad input: thrown before any window opens
    const std::string pictures = window_pictures_folder(files.pictures);
    // A scenario's frames go where the window's pictures go, not into the
    // current folder, which for a program started from its icon is its own.
    session.set_view_maker(
        window_view_maker({zoom, files.trace, files.out_dir.empty() ? pictures : files.out_dir}));
    session.set_pictures_folder(pictures);
    {
        GaugeWindow window(session, files.as_left);
        window.create();
        if (!files.open_first.empty()) {
            window.open(files.open_first);
        }
        window.run_messages();
    }
    return session.finish();
}

} // namespace gaugeview
