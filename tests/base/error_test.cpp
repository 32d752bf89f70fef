// The messages of a file another program holds, with and without that program's name.
#include "base/error.h"

#include <gtest/gtest.h>

namespace {

TEST(HeldFileMessageTest, NamesTheProgramThatHoldsTheFileOrAnotherProgram) {
    const std::string doing = "Cannot replace C:\\FS9\\scenery.cfg";
    const struct {
        const char* name;
        SystemError error;
        std::string holder;
        std::string expected;
    } cases[] = {
        {"held, by a program Windows names", kErrorSharingViolation, "Microsoft Flight Simulator",
         doing +
             ": I/O error 32: Microsoft Flight Simulator has it open; close it, then try again"},
        {"held, by a program Windows cannot name", kErrorSharingViolation, "",
         doing + ": I/O error 32: another program has it open; close it, then try again"},
        {"refused while a named program holds it", kErrorAccessDenied, "Notepad",
         doing + ": File access denied: Notepad has it open; close it, then try again"},
        // Error 5 may as well mean a read-only file or a folder the account may not change.
        {"refused, no program named", kErrorAccessDenied, "",
         FileErrorMessage(doing, kErrorAccessDenied)},
        {"another error", kErrorDiskFull, "Notepad", FileErrorMessage(doing, kErrorDiskFull)},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(HeldFileMessage(doing, each.error, each.holder), each.expected);
        EXPECT_EQ(
            HeldFileMessage(doing, each.error, each.holder).find("the simulator or the editor"),
            std::string::npos);
    }
}

TEST(HeldFileMessageTest, AFileErrorKeepsWhatWasDoneAndTheNumberBesideItsMessage) {
    try {
        RaiseFileError("Cannot write C:\\FS9\\Europe.cbi", kErrorSharingViolation);
    } catch (const FileError& error) {
        EXPECT_EQ(error.Doing(), "Cannot write C:\\FS9\\Europe.cbi");
        EXPECT_EQ(error.Number(), kErrorSharingViolation);
        EXPECT_EQ(std::string(error.what()),
                  FileErrorMessage("Cannot write C:\\FS9\\Europe.cbi", kErrorSharingViolation));
        return;
    }
    ADD_FAILURE() << "no FileError";
}

// A full disk says so wherever the console program and the editor report an I/O error; the window
// keeps its own words, the number alone.
TEST(IoErrorTextTest, AFullDiskSaysSo) {
    const std::string full = ": the disk is full; free some space on it, then try again";
    for (const SystemError error : {kErrorDiskFull, kErrorHandleDiskFull}) {
        const std::string number = "I/O error " + std::to_string(error);
        EXPECT_EQ(IoErrorText(error), number + full);
        EXPECT_EQ(FileErrorMessage("Cannot write C:\\FS9\\Europe.cbi", error),
                  "Cannot write C:\\FS9\\Europe.cbi: " + number + full);
        EXPECT_EQ(IoErrorMessage(error), number);
    }
    EXPECT_EQ(IoErrorText(kErrorSharingViolation), "I/O error 32");
    EXPECT_EQ(IoErrorText(kErrorFileNotFound), "File not found");
}

} // namespace
