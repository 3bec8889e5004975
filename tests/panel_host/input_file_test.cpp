// input_file_test.cpp - a file to read, checked once where its name comes
// in: names Windows would change refused, the kind and the size known before
// a byte is read, and a file that grows after its check still bounded.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "lib/tool_base/file_io.h"
#include "lib/tool_base/input_file.h"

namespace gaugeview {
namespace {

// FRAMES_DIR has to be a string literal macro, since it is joined to the next literal before the
// string is built.
const std::string DIR = FRAMES_DIR "/input_file_test";

// Takes a plain function pointer, so the lambdas passed in can capture nothing; they may still use
// DIR because it has static storage. An exception other than FileError passes through and fails
// the test.
std::string error_of(void (*body)()) {
    try {
        body();
    } catch (const FileError& e) {
        return e.what();
    }
    // A refusal that never came gives a text matching no expected message, so the comparison fails
    // instead of passing quietly.
    return "(no error)";
}

// Replaces whatever the path held, which lets a test change a file between its check and its read.
// ASSERT_NE needs a function returning void and leaves only this helper: the calling test is
// marked failed but runs on.
void write_bytes(const std::string& path, std::size_t count) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    const std::vector<std::uint8_t> bytes(count, 0x5A);
    // An empty vector may give a null data pointer, so a count of 0 just leaves the newly opened,
    // empty file.
    if (!bytes.empty()) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    }
    std::fclose(f);
}

class InputFileTest : public ::testing::Test {
  protected:
    // Runs before each test of the fixture, so make_folders must accept a folder that is already
    // there.
    void SetUp() override { make_folders(DIR); }
};

TEST(TrailingDotsAndSpaces, ThePartWindowsWouldChangeIsFound) {
    struct Case {
        const char* path;
        const char* part; // nullptr: none
    } cases[] = {
        {"panel.cfg.", "panel.cfg."},
        {"panel.cfg ", "panel.cfg "},
        {"frames./x.png", "frames."},
        {"Aircraft/Demo /panel/panel.cfg", "Demo "},
        {"x.gau...", "x.gau..."},
        {"...", "..."},
        {"C:x.", "C:x."},
        {"./x.gau", nullptr},
        {"../panel/panel.bmp", nullptr},
        {"a/./b/../c.txt", nullptr},
        {"frames/", nullptr},
        {".hidden", nullptr},
        {" leading.txt", nullptr},
        {"", nullptr},
#ifdef _WIN32
        {"frames.\\x.png", "frames."},
        {"\\\\?\\C:\\kept.", nullptr},
#endif
    };
    for (const Case& c : cases) {
        const auto part = part_with_trailing_dot_or_space(c.path);
        if (c.part == nullptr) {
            EXPECT_FALSE(part.has_value()) << c.path << " gave " << part.value_or("");
        } else {
            // Must be fatal, as the next line dereferences the optional.
            ASSERT_TRUE(part.has_value()) << c.path;
            EXPECT_EQ(*part, c.part) << c.path;
        }
    }
}

TEST(TrailingDotsAndSpaces, RefusedForReadsAndWritesWithWhatWouldHappen) {
    // No such file is set up here, yet the complaint is about the name: the name is judged before
    // the disk is asked.
    EXPECT_EQ(error_of([] { InputFile::check("Demo/panel.cfg.", "the panel.cfg", 100); }),
              "Demo/panel.cfg.: cannot use this name for the panel.cfg: 'panel.cfg.' ends in a "
              "dot, which Windows drops, so that it would use 'panel.cfg' instead; choose a name "
              "without it");
    EXPECT_EQ(error_of([] {
                  const std::uint8_t b[] = {1};
                  write_file("frames /x.png", b, "the frame");
              }),
              "frames /x.png: cannot use this name for the frame: 'frames ' ends in a space, "
              "which Windows drops, so that it would use 'frames' instead; choose a name without "
              "it");
    // Only a piece of the message is looked for, because the full text starts with DIR, which
    // depends on the build.
    EXPECT_NE(error_of([] {
                  FileWriter w(DIR + "/passes.gif.", "the animation");
              }).find("cannot use this name for the animation: 'passes.gif.' ends in a dot"),
              std::string::npos);
    // The offending part lies in the middle of the path, and make_folders supplies the words "the
    // output folder" itself.
    EXPECT_NE(error_of([] {
                  make_folders(DIR + "/out../frames");
              }).find("cannot use this name for the output folder: 'out..' ends in a dot"),
              std::string::npos);
    // Nothing was made or written under the refused names.
    EXPECT_EQ(path_kind(DIR + "/out.."), PathKind::missing);
    EXPECT_EQ(path_kind(DIR + "/passes.gif."), PathKind::missing);
}

TEST_F(InputFileTest, KnowsItsSizeAndReadsItWhole) {
    const std::string path = DIR + "/seven.bin";
    write_bytes(path, 7);
    // The limit is inclusive: 7 bytes pass with a limit of 7, while the next test has 8 bytes
    // refused.
    const InputFile file = InputFile::check(path, "the scenario file", 7);
    EXPECT_EQ(file.path(), path);
    EXPECT_EQ(file.what(), "the scenario file");
    EXPECT_EQ(file.size(), 7u);
    EXPECT_EQ(file.read(), std::vector<std::uint8_t>(7, 0x5A));
    // An empty file is a file.
    write_bytes(DIR + "/empty.bin", 0);
    EXPECT_TRUE(InputFile::check(DIR + "/empty.bin", "the scenario file", 0).read().empty());
}

TEST_F(InputFileTest, RefusedBeforeAnythingIsReadWithTheReason) {
    write_bytes(DIR + "/eight.bin", 8);
    // The result is not looked at: when a pipe is left from an earlier run the call fails, but the
    // path still names a pipe, which is all the case needs.
    mkfifo((DIR + "/pipe.cfg").c_str(), 0600);
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {"", "cannot open the panel.cfg: the file name is empty"},
        {DIR + "/none.cfg", DIR + "/none.cfg: cannot open the panel.cfg: no such file"},
        {DIR, DIR + ": cannot open the panel.cfg: it is a folder"},
        // A pipe would wait for a writer for ever.
        {DIR + "/pipe.cfg", DIR + "/pipe.cfg: cannot open the panel.cfg: it is not a plain file "
                                  "(a pipe, a socket or a device)"},
        {"/dev/zero", "/dev/zero: cannot open the panel.cfg: it is not a plain file (a pipe, a "
                      "socket or a device)"},
        {DIR + "/eight.bin", DIR + "/eight.bin: the panel.cfg is larger than 7 bytes, more than "
                                   "gaugeview reads"},
        {"Aircraft/con.cfg", "Aircraft/con.cfg: cannot use this name for the panel.cfg: Windows "
                             "takes con.cfg for its device CON whatever the folder or "
                             "extension, not for a file; choose another name"},
    };
    for (const Case& c : cases) {
        std::string got = "(no error)";
        try {
            // Called directly and not through error_of, since a lambda using c would need a
            // capture. Each case has the same limit of 7, which only eight.bin gets far enough to
            // exceed.
            InputFile::check(c.path, "the panel.cfg", 7);
        } catch (const FileError& e) {
            got = e.what();
        }
        EXPECT_EQ(got, c.message) << c.path;
    }
}

TEST_F(InputFileTest, AFileChangedAfterItsCheckIsStillBoundedOrNamed) {
    const std::string path = DIR + "/grows.bin";
    write_bytes(path, 3);
    // The 3 bytes present now are within the limit of 5, so the check succeeds and any later
    // refusal must come from read().
    const InputFile file = InputFile::check(path, "the scenario file", 5);
    write_bytes(path, 70000); // more than one chunk of the read
    try {
        // The limit given to check() has to be applied again to the bytes actually read, as the
        // size found earlier no longer holds.
        file.read();
        ADD_FAILURE() << "a file grown past its limit was read";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  path + ": the scenario file is larger than 5 bytes, more than gaugeview reads");
    }
    std::remove(path.c_str());
    try {
        // The same object is read a second time and now reports a failed open, so read() opens the
        // path anew on each call and keeps no handle from the check.
        file.read();
        ADD_FAILURE() << "a file removed after its check was read";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": cannot open the scenario file: no such file");
    }
}

} // namespace
} // namespace gaugeview
