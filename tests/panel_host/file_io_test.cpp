// file_io_test.cpp - the one gate every file of gaugeview passes: names that
// Windows takes for devices, bounded reads, writes that are checked to the
// close, folders made on demand; and the size limit of pictures.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "engine/pictures/picture.h"
#include "engine/pictures/png_io.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {
namespace {

// Gives the file functions names and files they must refuse or fail on, compares the messages, and
// then looks at what is left on disk. error_of runs a body and returns its message, or "(no
// error)", so a call that wrongly succeeds fails the comparison. It takes a plain function
// pointer, so the lambdas capture nothing and spell their paths out again from FRAMES_DIR, which
// must be a string literal to join with the text beside it. The tests write under that folder and
// also use paths in /dev and /proc, so they need a system that has these.
std::string error_of(void (*body)()) {
    try {
        body();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(DeviceNames, WindowsDevicesInAnyCaseWithAnyExtension) {
    struct Case {
        const char* path;
        const char* device;
    } cases[] = {
        {"aux.txt", "AUX"},
        {"AUX", "AUX"},
        {"Con.png", "CON"},
        {"nul.txt", "NUL"},
        {"prn.tar.gz", "PRN"},
        {"com1.txt", "COM1"},
        {"COM9", "COM9"},
        {"lpt3.png", "LPT3"},
        {"frames/aux.png", "AUX"},
        {"/tmp/x/NUL.png", "NUL"},
        {"aux .png", "AUX"},
        {"nul:", "NUL"},
        {"conin$", "CONIN$"},
        {"CONOUT$.txt", "CONOUT$"},
        {"com\xC2\xB9.png", "COM\xC2\xB9"},
#ifdef _WIN32
        {"C:aux.txt", "AUX"},
        {"frames\\lpt1.png", "LPT1"},
#endif
    };
    for (const Case& c : cases) {
        // The device comes back in capitals however the path spells it, and from the part before
        // the first dot: prn.tar.gz gives PRN. ASSERT_TRUE ends the test on an empty result, which
        // must not be dereferenced below.
        const auto device = device_name(c.path);
        ASSERT_TRUE(device.has_value()) << c.path;
        EXPECT_EQ(*device, c.device) << c.path;
    }
    // Names that only start or end like one, and folders of such a name.
    for (const char* path : {"auxiliary.txt", "com0.png", "com10.txt", "lpt.png", "xnul.txt",
                             "aux/frame.png", "console.png", "nul_frame.png", "", "com", "a.aux"}) {
        // Only the last part of the path counts, up to its first dot: aux/frame.png is judged by
        // frame, a.aux by a, and com10.txt by com10, none of them a device.
        EXPECT_FALSE(device_name(path).has_value()) << path;
    }
}

TEST(DeviceNames, RefusedWithTheReason) {
    EXPECT_EQ(error_of([] { refuse_device_name("out/com1.png", "the frame"); }),
              "out/com1.png: cannot use this name for the frame: Windows takes com1.png for its "
              "device COM1 whatever the folder or extension, not for a file; choose another name");
    // 53 is the length of the expected text; the reason that follows it is already compared in
    // full above. This call and the next show that read_file and make_folders check names too.
    EXPECT_EQ(error_of([] { read_file("nul.txt", "the scenario file", 100); }).substr(0, 53),
              "nul.txt: cannot use this name for the scenario file: ");
    // A find result of 0 means that the message begins with this text.
    EXPECT_EQ(
        error_of([] { make_folders(FRAMES_DIR "/lpt2"); }).find(FRAMES_DIR "/lpt2: cannot use"),
        0u);
}

TEST(Files, ReadsAreBoundedAndNameTheProblem) {
    EXPECT_EQ(error_of([] { read_file(FRAMES_DIR "/none.txt", "the scenario file", 100); }),
              FRAMES_DIR "/none.txt: cannot open the scenario file: no such file");
    EXPECT_EQ(error_of([] { read_file(FRAMES_DIR, "the scenario file", 100); }),
              FRAMES_DIR ": cannot open the scenario file: it is a folder");
    // An endless device is refused before anything is read from it.
    EXPECT_EQ(error_of([] { read_file("/dev/zero", "the scenario file", 1000); }),
              "/dev/zero: cannot open the scenario file: it is not a plain file (a pipe, a socket "
              "or a device)");
    // With no name to show, the message drops the usual "name: " in front.
    EXPECT_EQ(error_of([] { read_file("", "the panel picture", 1000); }),
              "cannot open the panel picture: the file name is empty");
}

TEST(Files, AWriteCountsOnlyWhenTheFileIsClosedWhole) {
    const std::uint8_t bytes[] = {1, 2, 3};
    // /dev/full takes the open and the buffered write; the flush fails. The
    // device is no file and stays as it is.
    EXPECT_EQ(error_of([] {
                  const std::uint8_t b[] = {1, 2, 3};
                  write_file("/dev/full", b, "the frame");
              }),
              "/dev/full: cannot write the frame: the disk is full; make room on it, or write to "
              "another disk");
    // For a user with the rights to do it, a clean-up that removed the path after the failed write
    // would delete the device node itself.
    EXPECT_EQ(path_kind("/dev/full"), PathKind::other);
    // write_file does not make missing parent folders; that is left to make_folders.
    EXPECT_EQ(error_of([] {
                  const std::uint8_t b[] = {1};
                  write_file(FRAMES_DIR "/no/such/x.png", b, "the frame");
              }),
              FRAMES_DIR "/no/such/x.png: cannot write the frame: no such folder");
    const std::string path = FRAMES_DIR "/file_io_test.bin";
    write_file(path, bytes, "the frame");
    // The limit is inclusive: the three bytes just written pass with a limit of 3 and are refused
    // with 2.
    EXPECT_EQ(read_file(path, "the frame", 3), std::vector<std::uint8_t>(bytes, bytes + 3));
    EXPECT_EQ(error_of([] { read_file(FRAMES_DIR "/file_io_test.bin", "the frame", 2); }),
              FRAMES_DIR "/file_io_test.bin: the frame is larger than 2 bytes, more than "
                         "gaugeview reads");
}

TEST(Files, AFileWrittenPieceByPieceIsKeptOnlyWhenClosedWhole) {
    const std::string path = FRAMES_DIR "/file_writer_test.bin";
    const std::uint8_t one[] = {1, 2};
    const std::uint8_t two[] = {3};
    {
        FileWriter w(path, "the drawn passes");
        w.write(one);
        w.write(two);
        w.close();
        EXPECT_FALSE(w.is_open());
    }
    EXPECT_EQ(read_file(path, "the drawn passes", 3), (std::vector<std::uint8_t>{1, 2, 3}));
    // Dropped before its close (the run stopped): the cut-short file goes.
    {
        // Leaving the block destroys the writer without close(), and that removes the file. The
        // path held the whole file from the block above, so a dropped rewrite does not bring the
        // earlier contents back.
        FileWriter w(path, "the drawn passes");
        w.write(one);
    }
    EXPECT_EQ(path_kind(path), PathKind::missing);
    EXPECT_EQ(error_of([] {
                  // The write may only fill a buffer, so close() belongs in the body: it is the
                  // last point at which the full disk can be reported by an exception.
                  FileWriter w("/dev/full", "the drawn passes");
                  const std::uint8_t b[] = {1};
                  w.write(b);
                  w.close();
              }),
              "/dev/full: cannot write the drawn passes: the disk is full; make room on it, or "
              "write to another disk");
    EXPECT_EQ(path_kind("/dev/full"), PathKind::other);
    // The constructor itself throws for a device name, a folder or a missing parent. Nothing here
    // makes the folder x, yet the message is about LPT2: the name is judged first.
    EXPECT_EQ(error_of([] { FileWriter w(FRAMES_DIR "/x/lpt2.bin", "the drawn passes"); }),
              FRAMES_DIR "/x/lpt2.bin: cannot use this name for the drawn passes: Windows takes "
                         "lpt2.bin for its device LPT2 whatever the folder or extension, not for "
                         "a file; choose another name");
    EXPECT_EQ(error_of([] { FileWriter w(FRAMES_DIR, "the drawn passes"); }),
              FRAMES_DIR ": cannot write the drawn passes: it is a folder");
    EXPECT_EQ(error_of([] { FileWriter w(FRAMES_DIR "/no/such/p.bin", "the drawn passes"); }),
              FRAMES_DIR "/no/such/p.bin: cannot write the drawn passes: no such folder");
}

TEST(Files, MakesMissingFoldersOrSaysWhyNot) {
    const std::string top = FRAMES_DIR "/made";
    // Leftovers of an earlier run go deepest first, since a folder can be removed only when empty.
    // Results are ignored because on a first run there is nothing to remove.
    std::remove((top + "/a/b").c_str());
    ::rmdir((top + "/a/b").c_str());
    ::rmdir((top + "/a").c_str());
    ::rmdir(top.c_str());
    make_folders(top + "/a/b");
    EXPECT_EQ(path_kind(top + "/a/b"), PathKind::folder);
    make_folders(top + "/a/b");  // there already
    make_folders(top + "/a/b/"); // with a closing slash

    const std::uint8_t b[] = {1};
    // A plain file now stands where a folder is wanted. Asked for by its own name it is reported
    // as being there; as a parent of x/y, the message names the part of the path that blocks the
    // way.
    write_file(top + "/plain", b, "the frame");
    EXPECT_EQ(error_of([] { make_folders(FRAMES_DIR "/made/plain"); }),
              FRAMES_DIR "/made/plain: cannot make the output folder: a file of that name is "
                         "there");
    EXPECT_EQ(error_of([] { make_folders(FRAMES_DIR "/made/plain/x/y"); }),
              FRAMES_DIR "/made/plain/x/y: cannot make the output folder: " FRAMES_DIR
                         "/made/plain is a file, not a folder");
    // /proc takes no new folders, whatever the user's rights, so this reaches the system's own
    // error text after the colon.
    EXPECT_EQ(error_of([] { make_folders("/proc/gaugeview_cannot_be_here"); }),
              "/proc/gaugeview_cannot_be_here: cannot make the output folder: No such file or "
              "directory");
}

TEST(PictureLimits, TheLimitIsGivenInTheMessage) {
    // Both sizes come to exactly 33554432 pixels, and 16384 is also the longest side, so both
    // limits are inclusive.
    EXPECT_FALSE(picture_size_problem(8192, 4096).has_value());
    EXPECT_FALSE(picture_size_problem(16384, 2048).has_value());
    EXPECT_EQ(picture_size_problem(19200, 14400),
              "19200 by 14400 pixels is more than gaugeview makes: at most 33554432 pixels in "
              "all and 16384 to a side");
    // Each of these breaks one limit alone: 16385 by 1 has few pixels but too long a side, while
    // 8193 by 4096 has allowed sides but 4096 pixels too many.
    EXPECT_TRUE(picture_size_problem(16385, 1).has_value());
    EXPECT_TRUE(picture_size_problem(8193, 4096).has_value());
    EXPECT_TRUE(picture_size_problem(-1, 5).has_value());
    EXPECT_THROW(Picture(20000, 20000), PictureError);
}

TEST(PictureLimits, AZoomedFrameBeyondTheLimitIsRefusedBeforeItIsMade) {
    const Picture panel(1600, 1200, rgb(1, 2, 3));
    try {
        // The panel itself is within the limits; zoom 12 makes it 1600 * 12 = 19200 by 1200 * 12 =
        // 14400. The problem comes as an ImageFileError with the file's name in front, not as a
        // bare PictureError.
        write_png(panel, FRAMES_DIR "/too_large.png", 12);
        FAIL();
    } catch (const ImageFileError& e) {
        EXPECT_STREQ(e.what(),
                     FRAMES_DIR "/too_large.png: cannot write the frame: 19200 by "
                                "14400 pixels is more than gaugeview makes: at most 33554432 "
                                "pixels in all and 16384 to a side");
    }
    // A failing stat shows that no output file was left behind by the refusal.
    struct stat s {};
    EXPECT_NE(::stat(FRAMES_DIR "/too_large.png", &s), 0);
}

} // namespace
} // namespace gaugeview
