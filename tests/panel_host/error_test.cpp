// error_test.cpp - what the user is told of each kind of exception: the
// message of every gaugeview error as it is, and never the text a library
// gives its own exceptions.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "engine/host/module_check.h"
#include "engine/panel/panel_cfg.h"
#include "engine/pictures/gif_file.h"
#include "engine/pictures/picture.h"
#include "engine/pictures/png_io.h"
#include "engine/scenario/animation.h"
#include "engine/scenario/scenario.h"
#include "lib/tool_base/error.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {
namespace {

// Throws one exception of each kind and compares what user_message makes of it. The gaugeview
// errors must come back word for word, bad_alloc as OUT_OF_MEMORY and the other library exceptions
// as INTERNAL_ERROR. told() catches by reference to std::exception, so user_message still gets the
// object with its real type; a thrower that returns normally yields "nothing thrown" and fails its
// row.
std::string told(const std::function<void()>& thrower) {
    try {
        thrower();
    } catch (const std::exception& error) {
        return user_message(error);
    }
    return "nothing thrown";
}

TEST(UserMessage, GaugeviewErrorsAreToldAsTheyAreLibraryTextsNever) {
    struct Case {
        const char* what;
        std::function<void()> thrower;
        std::string told;
    };
    // The type decides, not the wording: the runtime_error row carries a hand-written library-like
    // text and must still be hidden. The out_of_range and filesystem_error rows let the library
    // throw by itself, so their own texts may differ between platforms without touching the test.
    const std::vector<Case> cases = {
        {"HostError", [] { throw HostError("a.gau: no gauge"); }, "a.gau: no gauge"},
        {"ScenarioError", [] { throw ScenarioError("s.txt:3: bad"); }, "s.txt:3: bad"},
        {"FileError", [] { throw FileError("f: gone"); }, "f: gone"},
        {"PictureError", [] { throw PictureError("too big"); }, "too big"},
        {"ImageFileError", [] { throw ImageFileError("p.png: not a PNG"); }, "p.png: not a PNG"},
        {"AnimationError", [] { throw AnimationError("a.gif: full"); }, "a.gif: full"},
        {"GifError", [] { throw GifError("a.gif: no frame"); }, "a.gif: no frame"},
        {"PanelCfgError", [] { throw PanelCfgError("panel.cfg:2: bad"); }, "panel.cfg:2: bad"},
        {"bad_alloc", [] { throw std::bad_alloc(); }, OUT_OF_MEMORY},
        {"out_of_range", [] { (void)std::vector<int>().at(3); }, INTERNAL_ERROR},
        {"filesystem_error", [] { (void)std::filesystem::file_size("no/such/file/here"); },
         INTERNAL_ERROR},
        {"runtime_error", [] { throw std::runtime_error("basic_string::_M_create"); },
         INTERNAL_ERROR},
    };
    for (const Case& c : cases) {
        // Three rows expect INTERNAL_ERROR, so the texts alone would not tell which one failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(told(c.thrower), c.told);
    }
}

} // namespace
} // namespace gaugeview
