// exit_status.h - the exit statuses gaugeview and gauinfo share, so that a
// script reads the end of either alike. Each tool says in its usage what
// counts as which, and adds statuses of its own past these.
#pragma once

namespace gaugeview {

inline constexpr int EXIT_ALL_HELD = 0;     // all was done as asked, and every check held
inline constexpr int EXIT_CHECK_FAILED = 1; // the run went through, but a check did not hold
inline constexpr int EXIT_BAD_INPUT = 2;    // the run could not be carried out as asked

} // namespace gaugeview
