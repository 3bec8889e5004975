// panel_cfg_fuzz.cpp - feeds arbitrary text to the panel.cfg reader as the
// text of a panel.cfg. A text it cannot read must give a PanelCfgError that
// names the file; what it reads must hold only gauge lines it can stand by.
// The bytes are also decoded as a file's are: what is read is UTF-8 (or
// left as bytes) and is written back as the very bytes it was read from.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "panel_host/engine/base/text_decoding.h"
#include "panel_host/engine/panel/panel_cfg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = "fuzz.cfg";
    const std::string text(reinterpret_cast<const char*>(data), size);
    const gaugeview::DecodedText decoded = gaugeview::decoded_text(text);
    if (!decoded.refused) {
        if (decoded.form != gaugeview::TextForm::bytes && !gaugeview::valid_utf8(decoded.text)) {
            fuzz::defect("a text decoded to what is no UTF-8");
        }
        if (gaugeview::encoded_text(decoded.text, decoded.form, decoded.code_page) != text) {
            fuzz::defect("a decoded text written back as other bytes than it was read from");
        }
    }
    try {
        const gaugeview::PanelWindow window = gaugeview::parse_panel_window(text, file, "Window00");
        int previous = -1;
        for (const gaugeview::PanelGaugeLine& gauge : window.gauges) {
            if (gauge.line <= 0 || gauge.library.empty()) {
                fuzz::defect("a gauge line without its line number or library");
            }
            if (gauge.number <= previous) {
                fuzz::defect("gauge lines out of the order of their numbers");
            }
            previous = gauge.number;
            if (gauge.width.has_value() != gauge.height.has_value()) {
                fuzz::defect("a gauge line with a width but no height, or a height alone");
            }
        }
    } catch (const gaugeview::PanelCfgError& error) {
        fuzz::check_names_input(error.what(), file);
    }
    return 0;
}
