// changed_file.h - writing a generated file so that what depends on it is
// rebuilt only when its bytes change.
#pragma once

#include <string>
#include <string_view>

namespace artwork {

// Writes `bytes` to `path` unless the file already holds exactly them, in
// which case it is left as it is (its time included). A new file is written
// beside it and renamed over it, so the file is whole or unchanged; throws
// std::runtime_error naming the file when it cannot be written.
void write_if_changed(const std::string& path, std::string_view bytes);

} // namespace artwork
