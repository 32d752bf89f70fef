#include "scenery/files/library.h"

#include <gtest/gtest.h>

#include "base/filesystem.h"
#include "support/errorof.h"
#include "support/memoryfilesystem.h"

namespace {

TEST(LibraryNames, MatchTheMaskInAnyCase) {
    for (const wchar_t* name : {L"a.cbi", L"B.CBI", L"Europe.CbI", L".cbi", L"x.y.cbi"})
        EXPECT_TRUE(MatchesLibraryMask(name)) << name;
    for (const wchar_t* name : {L"a.cbix", L"a.cb", L"acbi", L"scenery.cfg", L"a.cbi.bak", L""})
        EXPECT_FALSE(MatchesLibraryMask(name)) << name;
}

TEST(ListLibraries, ListsVisibleCbiFilesSortedWithoutRegardToCase) {
    MemoryFileSystem files;
    for (const wchar_t* name : {L"north.CBI", L"Europe.cbi", L"alps.Cbi", L"_first.cbi",
                                L"notes.txt", L"old.cbi.bak", L"long.cbix", L"scenery.cfg"})
        files.AddFile(L"C:\\FS9\\" + std::wstring(name), "");
    files.AddFile(L"C:\\FS9\\hidden.cbi", "", kAttributeHidden);
    files.AddFile(L"C:\\FS9\\system.cbi", "", kAttributeSystem);
    files.AddFile(L"C:\\FS9\\readonly.cbi", "", kAttributeReadOnly);
    files.AddFolder(L"C:\\FS9\\folder.cbi");
    files.AddFile(L"C:\\FS9\\sub\\inside.cbi", "");

    // "_" sorts between the capitals and the small letters, so before every folded letter.
    EXPECT_EQ(ListLibraries(files, L"C:\\FS9"),
              (std::vector<std::wstring>{L"_first.cbi", L"alps.Cbi", L"Europe.cbi", L"north.CBI",
                                         L"readonly.cbi"}));
    EXPECT_EQ(ListLibraries(files, L"C:\\FS9\\sub"), std::vector<std::wstring>{L"inside.cbi"});
    files.AddFolder(L"C:\\empty");
    EXPECT_TRUE(ListLibraries(files, L"C:\\empty").empty());
}

// Opening such a name opens the device: NUL reads as empty, CON waits for the keyboard. The
// window's list shows what it always showed.
TEST(ListLibraries, LeavesOutTheNamesWindowsKeepsForDevices) {
    MemoryFileSystem files;
    const std::vector<std::wstring> devices = {L"Aux.cbi", L"CON.cbi", L"com1.cbi", L"LPT9.CBI",
                                               L"nul.cbi", L"Prn.cbi", L"nul .cbi", L"Con.old.cbi"};
    const std::vector<std::wstring> libraries = {L"COM10.cbi", L"Console.cbi", L"LPT.cbi",
                                                 L"nullmesh.cbi", L"x.nul.cbi"};
    for (const std::vector<std::wstring>* names : {&devices, &libraries})
        for (const std::wstring& name : *names)
            files.AddFile(L"C:\\FS9\\" + name, "[Area.001]\r\nTitle=A\r\n");

    EXPECT_EQ(ListLibraries(files, L"C:\\FS9"), libraries);
    EXPECT_EQ(ListMaskedFiles(files, L"C:\\FS9").size(), devices.size() + libraries.size());
}

TEST(ListLibraries, AFolderThatCannotBeListedRaises) {
    MemoryFileSystem files;
    files.AddFile(L"C:\\FS9\\scenery.cfg", "");
    EXPECT_EQ(ErrorOf([&] { ListLibraries(files, L"C:\\gone"); }), "Invalid filename");
    EXPECT_EQ(ErrorOf([&] { ListLibraries(files, L"C:\\FS9\\scenery.cfg"); }), "Invalid filename");
}

} // namespace
