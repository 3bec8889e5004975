// missing_imports.h - which DLLs a library needs that Windows will not find
// when the gauge host loads it, for the message of a library the loader
// refuses with "module not found".
#pragma once

#include <string>

#include "lib/pe_reader/pe_reader.h"

namespace gaugeview {

// The DLLs `library` imports, itself or through the DLLs it does find, that
// are neither beside it or this program, nor in the system folders, the
// current folder or a folder on PATH, where Windows looks for them; each named,
// with a hint on linking a gauge that needs none. Empty when every import
// is found (the loader then failed for a reason of its own).
std::string missing_imports(const pe::PeImage& library);

} // namespace gaugeview
