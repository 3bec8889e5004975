// gau_library.h - loads a .gau library with the Windows loader and describes
// it to the panel host: its two exported records, the extent of its image
// and its bitmap resources.
#pragma once

#include <memory>
#include <string>

#include "../engine/host/loaded_module.h"
#include "../engine/host/panel_host.h"
#include "lib/tool_base/input_file.h"

namespace gaugeview {

// The file given as a library is a text (most likely a scenario, given in
// the library's place).
class TextFileError : public HostError {
  public:
    using HostError::HostError;
};

// The file given as a gauge library, checked where its name comes in:
// throws HostError naming it when the name is unusable, nothing or no plain
// file is there, or it is larger than a library gaugeview reads.
InputFile gauge_library_file(const std::string& path);

class GauLibrary {
  public:
    // Throws HostError naming the file when it is no library, or is a
    // library without the two records.
    // With `private_copy` the loader is given a copy of the file in the
    // user's temp folder, removed again with the library: Windows keeps a
    // loaded library's file locked, and a build must be able to overwrite
    // it while the window runs. Messages name the file either way.
    explicit GauLibrary(const InputFile& file, bool private_copy = false);
    ~GauLibrary();
    GauLibrary(const GauLibrary&) = delete;
    GauLibrary& operator=(const GauLibrary&) = delete;

    const LoadedModule& module() const { return module_; }

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    LoadedModule module_;
};

} // namespace gaugeview
