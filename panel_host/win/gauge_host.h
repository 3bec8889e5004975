// gauge_host.h - gaugeview's side of the gauge host. Every run of gaugeview
// is made by the gauge host (gaugehost.exe, beside gaugeview.exe), started
// with the same command line in a job object of its own: the host loads the
// libraries and runs them, under the in-process guard (gauge_guard.h), and
// notes which library and routine it enters (host_report.h). gaugeview
// itself loads no library; it waits for the host and judges how it ended:
//
// - the host finished by itself, with the status it noted: that status;
// - it ended otherwise (a library ended the process, crashed it past every
//   handler, wrote over its memory, or a thread it started did), or it ran
//   one call past twice the call limit and was ended: a message naming the
//   library, the routine and what happened, status 2;
// - for a panel window drawn headless, the run is made again without the
//   library that took the host down, whose gauges are then listed as not
//   drawn with that message, the others drawn as they would be without it
//   (status 1, as for any gauge not drawn).
//
// Whatever the libraries leave running (threads, processes they started)
// ends with the host's job.
#pragma once

#include <string>
#include <vector>

namespace gaugeview {

// Runs gaugeview's command line (`words`, as given, for the choice of how
// to run it) in a gauge host and returns the exit status of the run.
// A host that cannot be started is reported as a problem of the run.
// `windowed`: gaugeview was started as a window program, so problems are
// shown in a message box as well. `console`: gaugeview runs in a console
// the host may share; without one (the window program's output redirected)
// the host, a console program, is started without a console window of its
// own.
int run_in_gauge_host(const std::vector<std::string>& words, bool windowed, bool console);

} // namespace gaugeview
