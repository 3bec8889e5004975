// ansi_code_page.cpp - the engine's ANSI texts in the system's code page.

#include "ansi_code_page.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "../engine/base/text_decoding.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

// Gives the engine two converters between the system's ANSI code page and UTF-8, each passing
// through UTF-16, the form Windows converts to and from. Both hold the code page number by value,
// so neither depends on this function's locals.
void use_system_code_page() {
    const UINT code_page = GetACP();
    if (code_page == 1252 || code_page == CP_UTF8) {
        return; // the engine's own table, or a text that is UTF-8 throughout
    }
    AnsiCodePage ansi;
    ansi.number = code_page;
    ansi.to_utf8 = [code_page](std::string_view bytes) {
        // With no output buffer the first call only measures, in UTF-16 units; the second fills a
        // string of that size. Empty input measures 0 and comes back empty.
        const int n =
            MultiByteToWideChar(code_page, 0, bytes.data(), int(bytes.size()), nullptr, 0);
        std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
        MultiByteToWideChar(code_page, 0, bytes.data(), int(bytes.size()), wide.data(), n);
        return narrow(wide);
    };
    ansi.from_utf8 = [code_page](std::string_view utf8) -> std::optional<std::string> {
        const std::wstring wide = widen(utf8);
        BOOL lost = FALSE;
        // Best-fit lookalikes are off, so on code page 1251 an "é" sets `lost` instead of becoming
        // "e".
        const int n = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(),
                                          int(wide.size()), nullptr, 0, nullptr, &lost);
        std::string bytes(std::size_t(n > 0 ? n : 0), '\0');
        WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()),
                            bytes.data(), n, nullptr, &lost);
        // One lost character refuses the whole text.
        if (lost) {
            return std::nullopt;
        }
        return bytes;
    };
    set_ansi_code_page(std::move(ansi));
}

} // namespace gaugeview
