// gauge_host.cpp - starting the gauge host, waiting for it and judging how
// it ended.

#include "gauge_host.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../engine/base/exit_status.h"
#include "../engine/host/gauge_calls.h"
#include "host_channel.h"
#include "host_verdict.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

namespace {

// The most any library's gauge host may take, across all its processes.
constexpr SIZE_T HOST_MEMORY_LIMIT = SIZE_T(3) << 30;
// Past the call limit the host's own watchdog ends a call, or the run, at
// twice the limit; this is for a host whose watchdog cannot.
constexpr DWORD HANG_MARGIN_MS = 3000;

class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    void reset(HANDLE h = nullptr) {
        if (h_ != nullptr && h_ != INVALID_HANDLE_VALUE) {
            CloseHandle(h_);
        }
        h_ = h;
    }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE h_ = nullptr;
};

[[noreturn]] void cannot_start(const char* what) {
    throw HostError(std::string("cannot start the gauge host: ") + what + " (" +
                    windows_reason(GetLastError()) + ")");
}

// A file for the host's output of one run, let go when closed.
HANDLE output_file(const wchar_t* what) {
    static unsigned count = 0;
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) {
        cannot_start("no temp folder");
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const std::wstring name = std::wstring(folder, length) + L"gaugeview-" + what + L"-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++count) + L".txt";
    const HANDLE file =
        CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        cannot_start("no file for its output");
    }
    return file;
}

void empty_file(HANDLE file) {
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
}

void copy_out(HANDLE from, DWORD to_which) {
    const HANDLE to = GetStdHandle(to_which);
    SetFilePointer(from, 0, nullptr, FILE_BEGIN);
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        DWORD written = 0;
        if (to == nullptr || to == INVALID_HANDLE_VALUE ||
            !WriteFile(to, buffer, got, &written, nullptr)) {
            return;
        }
    }
}

// A std handle the host may inherit, or none.
HANDLE inheritable(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return h;
}

// The gauge host's program, beside gaugeview's own.
std::wstring host_program() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) {
            cannot_start("gaugeview cannot find its own folder");
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    path =
        (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + HOST_PROGRAM;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        throw HostError("cannot start the gauge host: " + narrow(path) +
                        " is missing (it belongs beside gaugeview.exe)");
    }
    return path;
}

class Host {
  public:
    Host(bool windowed, bool console) : windowed_(windowed), console_(console) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        mapping_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, &inherit, PAGE_READWRITE, 0,
                                          sizeof(HostChannel), nullptr));
        if (!mapping_) {
            cannot_start("no shared memory");
        }
        view_ = static_cast<HostChannel*>(
            MapViewOfFile(mapping_.get(), FILE_MAP_WRITE, 0, 0, sizeof(HostChannel)));
        if (view_ == nullptr) {
            cannot_start("no shared memory");
        }
    }
    ~Host() {
        if (view_ != nullptr) {
            UnmapViewOfFile(view_);
        }
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The library of `end` is not to be loaded by the next run while its
    // file is as it was; false when it was already (its host went down
    // again all the same) or the list is full: there is no next run then.
    bool skip(const HostEnd& end) {
        if (skips_.size() >= std::size_t(HOST_SKIP_LIMIT)) {
            return false;
        }
        for (const HostEnd& skip : skips_) {
            if (skip.library == end.library &&
                std::memcmp(&skip.stamp, &end.stamp, sizeof end.stamp) == 0) {
                return false;
            }
        }
        skips_.push_back(end);
        return true;
    }

    // One run of the host with gaugeview's own command line; `out` and `err`,
    // when given, take its output instead of gaugeview's own.
    HostEnd run(HANDLE out, HANDLE err) {
        std::memset(view_, 0, sizeof(HostChannel));
        view_->magic = HOST_CHANNEL_MAGIC;
        view_->version = HOST_CHANNEL_VERSION;
        view_->windowed = windowed_ ? 1 : 0;
        for (const HostEnd& skip : skips_) {
            HostSkip& s = view_->skips[view_->skip_count++];
            std::snprintf(s.path, sizeof s.path, "%s", skip.library.c_str());
            std::snprintf(s.message, sizeof s.message, "%s", skip.message.c_str());
            s.stamp = skip.stamp;
        }

        Handle job(CreateJobObjectW(nullptr, nullptr));
        if (!job) {
            cannot_start("no job object");
        }
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
        std::memset(&limits, 0, sizeof limits);
        limits.BasicLimitInformation.LimitFlags =
            JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_JOB_MEMORY;
        limits.JobMemoryLimit = HOST_MEMORY_LIMIT;
        SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                sizeof limits);

        STARTUPINFOW start;
        std::memset(&start, 0, sizeof start);
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        // A window program has no console left to pass on.
        if (!windowed_) {
            start.hStdInput = inheritable(STD_INPUT_HANDLE);
            start.hStdOutput = out != nullptr ? out : inheritable(STD_OUTPUT_HANDLE);
            start.hStdError = err != nullptr ? err : inheritable(STD_ERROR_HANDLE);
        }

        const std::wstring exe = host_program();
        const wchar_t* line = GetCommandLineW();
        std::vector<wchar_t> command(line, line + wcslen(line) + 1);
        const std::wstring handle =
            std::to_wstring(reinterpret_cast<std::uintptr_t>(mapping_.get()));
        SetEnvironmentVariableW(HOST_CHANNEL_VARIABLE, handle.c_str());
        PROCESS_INFORMATION process;
        const BOOL started =
            CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE,
                           CREATE_SUSPENDED | creation_flags(), nullptr, nullptr, &start, &process);
        SetEnvironmentVariableW(HOST_CHANNEL_VARIABLE, nullptr);
        if (!started) {
            cannot_start("CreateProcess failed");
        }
        Handle process_handle(process.hProcess);
        Handle thread(process.hThread);
        // Windows before 8 puts no job inside another: gaugeview started
        // from a program that runs it in a job of its own then runs the host
        // without one. Its threads still end with it; only a process a
        // library starts could outlive it there.
        AssignProcessToJobObject(job.get(), process.hProcess);
        ResumeThread(process.hThread);

        // Waits, watching for a call that never ends; the serial tells one
        // long call from many short ones, and the time is gaugeview's own.
        bool hung = false;
        std::uint32_t serial = 0;
        DWORD since = GetTickCount();
        DWORD ran = 0;
        while (WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT) {
            const std::uint32_t now_serial = view_->serial;
            const bool in_call = view_->in_call == 1;
            const DWORD now = GetTickCount();
            if (!in_call || now_serial != serial) {
                serial = now_serial;
                since = now;
                continue;
            }
            DWORD limit = view_->call_limit_ms;
            if (limit == 0 || limit > DWORD(MOST_CALL_LIMIT * 1000)) {
                limit = DWORD(DEFAULT_CALL_LIMIT * 1000);
            }
            if (now - since > 2 * limit + HANG_MARGIN_MS) {
                ran = now - since;
                hung = true;
                TerminateJobObject(job.get(), 2);
                WaitForSingleObject(process.hProcess, INFINITE);
                break;
            }
        }
        DWORD code = 2;
        GetExitCodeProcess(process.hProcess, &code);
        // What the libraries started goes with the host.
        TerminateJobObject(job.get(), 2);
        HostChannel* seen = static_cast<HostChannel*>(std::malloc(sizeof(HostChannel)));
        if (seen == nullptr) {
            throw std::bad_alloc();
        }
        std::memcpy(seen, view_, sizeof(HostChannel));
        HostEnd end = judge(*seen, code, hung, ran);
        std::free(seen);
        return end;
    }

  private:
    // A window program's host has no console; a host started by a program
    // without one, whose output goes where that program's goes, is kept
    // from opening a console window of its own.
    DWORD creation_flags() const {
        if (windowed_) {
            return DETACHED_PROCESS;
        }
        return console_ ? 0 : CREATE_NO_WINDOW;
    }

    bool windowed_;
    bool console_;
    Handle mapping_;
    HostChannel* view_ = nullptr;
    std::vector<HostEnd> skips_;
};

void tell(const std::string& message, bool windowed) {
    std::fflush(stdout);
    const std::string line = "gaugeview: " + message + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), DWORD(line.size()), &written, nullptr);
    // user32 only when there is a box to show: loading it costs every
    // command-line run a good part of its start.
    if (windowed) {
        if (const HMODULE user = LoadLibraryW(L"user32.dll")) {
            using Box = int(WINAPI*)(HWND, const wchar_t*, const wchar_t*, UINT);
            if (const auto box = reinterpret_cast<Box>(
                    reinterpret_cast<void*>(GetProcAddress(user, "MessageBoxW")))) {
                box(nullptr, widen(message).c_str(), L"gaugeview", MB_OK | MB_ICONERROR);
            }
        }
    }
}

bool has_word(const std::vector<std::string>& words, const char* word) {
    for (const std::string& w : words) {
        if (w == word) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

int run_host(const std::vector<std::string>& words, bool windowed, bool console) {
    Host host(windowed, console);
    const bool window = windowed || has_word(words, "--window");
    const bool panel = has_word(words, "--panel-cfg");
    if (!window && !panel) {
        const HostEnd end = host.run(nullptr, nullptr);
        if (end.finished) {
            return end.status;
        }
        tell(end.message, windowed);
        return EXIT_BAD_INPUT;
    }
    // The live window survives its gauges: a library that took its host
    // down is left out of a new host's window, shown there as a fault with
    // what it did, until it is rebuilt.
    if (window) {
        for (;;) {
            const HostEnd end = host.run(nullptr, nullptr);
            if (end.finished) {
                return end.status;
            }
            if (end.library.empty() || !host.skip(end)) {
                tell(end.message, windowed);
                return EXIT_BAD_INPUT;
            }
            tell(end.message + "; the window opens again without it", false);
        }
    }
    // A panel window drawn headless is made again without a library that
    // took the host down, so that its other gauges are drawn; its output is
    // held until a run finishes, so that only that run's is shown.
    Handle out(output_file(L"out"));
    Handle err(output_file(L"err"));
    for (;;) {
        empty_file(out.get());
        empty_file(err.get());
        const HostEnd end = host.run(out.get(), err.get());
        if (end.finished) {
            copy_out(out.get(), STD_OUTPUT_HANDLE);
            copy_out(err.get(), STD_ERROR_HANDLE);
            return end.status;
        }
        if (end.library.empty() || !host.skip(end)) {
            copy_out(out.get(), STD_OUTPUT_HANDLE);
            copy_out(err.get(), STD_ERROR_HANDLE);
            tell(end.message, windowed);
            return EXIT_BAD_INPUT;
        }
    }
}

} // namespace

int run_in_gauge_host(const std::vector<std::string>& words, bool windowed, bool console) {
    try {
        return run_host(words, windowed, console);
    } catch (const std::exception& error) {
        tell(user_message(error), windowed);
        return EXIT_BAD_INPUT;
    }
}

} // namespace gaugeview
