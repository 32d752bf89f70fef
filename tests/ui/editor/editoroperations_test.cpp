// The editor's file operations on a file system in memory: what their messages say when another
// program holds a file they change, and which program they name.
#include <gtest/gtest.h>

#include "base/fileops.h"
#include "support/errorof.h"
#include "support/memoryfilesystem.h"
#include "ui/editor/editorstate.h"

namespace {

const std::wstring kFolder = L"C:\\FS9";
const std::string kLibrary = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
                             "[Area.001]\r\nTitle=World\r\nLocal=Scenery\\World\r\nLayer=1\r\n"
                             "Active=TRUE\r\n";

TEST(EditorOperationsTest, AHeldFileIsNamedWithTheProgramThatHoldsItOrAnotherProgram) {
    const std::wstring config = kFolder + L"\\scenery.cfg";
    const std::wstring europe = kFolder + L"\\Europe.cbi";
    const std::wstring other = kFolder + L"\\Other.cbi";
    const struct {
        const char* name;
        std::vector<std::wstring> holders; // of the held file
        std::string says;
    } cases[] = {
        {"Windows names the program", {L"Notepad", L"Wordpad"}, "Notepad has it open"},
        {"Windows cannot tell", {}, "another program has it open"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        MemoryFileSystem files;
        files.AddFolder(kFolder + L"\\Scenery\\World\\scenery");
        files.AddFile(config, kLibrary + "\r\n");
        files.AddFile(europe, kLibrary);
        files.AddFile(other, kLibrary);
        std::vector<std::wstring> asked;
        const EditorOperations operations =
            FileEditorOperations(files, nullptr, [&](const std::wstring& path) {
                asked.push_back(path);
                return path == config || path == europe ? each.holders
                                                        : std::vector<std::wstring>{};
            });
        // Held as a program holds a file it reads, which lets nobody replace it.
        OpenFile heldLibrary(files), heldConfig(files);
        ASSERT_EQ(heldLibrary.OpenForReading(europe), 0u);
        const LibraryStamp stamp = operations.readFile(europe).stamp;
        const std::string saving =
            ErrorOf([&] { operations.writeLibrary(kFolder, europe, kLibrary, stamp); });
        EXPECT_NE(
            saving.find("Europe.cbi: I/O error 32: " + each.says + "; close it, then try again"),
            std::string::npos)
            << saving;
        EXPECT_EQ(asked.front(), europe);

        ASSERT_EQ(heldConfig.OpenForReading(config), 0u);
        asked.clear();
        const std::string installing =
            ErrorOf([&] { operations.install(kFolder, other, false, false, false); });
        EXPECT_NE(installing.find("scenery.cfg: I/O error 32: " + each.says), std::string::npos)
            << installing;
        EXPECT_EQ(asked.front(), config) << "the file the message names is asked first";
        EXPECT_EQ(installing.find("the simulator or the editor"), std::string::npos);
        EXPECT_EQ(files.Bytes(config), kLibrary + "\r\n");

        // Restoring a library's entry replaces that library alone.
        files.AddFile(kFolder + L"\\sceneryswitch history\\2024-05-17 14.03.22 #1 Europe.cbi",
                      kLibrary + "\r\n");
        asked.clear();
        const std::string restoring =
            ErrorOf([&] { operations.restoreHistory(kFolder, 0, false, true); });
        EXPECT_NE(restoring.find("Europe.cbi: I/O error 32: " + each.says), std::string::npos)
            << restoring;
        EXPECT_EQ(asked, std::vector<std::wstring>{europe});
        EXPECT_EQ(files.Bytes(europe), kLibrary);
    }
}

} // namespace
