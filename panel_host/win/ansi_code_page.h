// ansi_code_page.h - the system's ANSI code page (GetACP) for the texts
// read from files that are no UTF-8: where it is not Windows-1252, the
// engine's decoding (engine/base/text_decoding) reads and writes through
// Windows' own conversions.
#pragma once

namespace gaugeview {

void use_system_code_page();

} // namespace gaugeview
