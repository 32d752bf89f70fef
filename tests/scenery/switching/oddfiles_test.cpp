// Odd files through every reader, on a file system in memory: the window's replacement, install as
// the console program and the editor run it, the editor's document and check give one answer for
// the same bytes. And a library's priority through install and order.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/error.h"
#include "base/widetext.h"
#include "scenery/editing/edits.h"
#include "scenery/editing/order.h"
#include "scenery/files/libraryfile.h"
#include "scenery/format/renumber.h"
#include "scenery/reporting/check.h"
#include "scenery/reporting/compare.h"
#include "scenery/switching/install.h"
#include "scenery/switching/replace.h"
#include "support/errorof.h"
#include "support/memoryfilesystem.h"
#include "support/memorystreams.h"
#include "support/namedrows.h"

namespace {

// 2024-05-17 14:03:22, local time.
constexpr HistoryTime kNow = 13'360'428'202;

const std::wstring kFolder = L"C:\\FS9";
const std::wstring kConfig = kFolder + L"\\scenery.cfg";
const std::wstring kBackup = kFolder + L"\\scenery.old";
const std::wstring kOdd = kFolder + L"\\Odd.cbi";

const std::string kOldConfig = "[Area.001]\r\nTitle=Old\r\nLocal=Scenery\\Old\r\nLayer=1\r\n";
const std::string kOldBackup = "[Area.001]\r\nTitle=Older\r\nLocal=Scenery\\Older\r\nLayer=1\r\n";
const std::string kTwoAreas = "[Area.001]\r\nTitle=Alpha\r\nLocal=A\r\nLayer=1\r\n"
                              "[Area.002]\r\nTitle=Z\xfcrich\r\nLocal=Z\r\nLayer=2\r\n";

struct OddFile {
    const char* name;
    std::string bytes;
    std::string installed; // scenery.cfg afterwards; empty where every reader refuses it
    std::string refusal;   // the message every reader refuses it with
};

const OddFile kOddFiles[] = {
    {"Ansi", kTwoAreas, kTwoAreas, ""},
    {"Utf8WithItsMark",
     "\xef\xbb\xbf[Area.001]\r\nTitle=Alpha\r\nLocal=A\r\nLayer=1\r\n"
     "[Area.002]\r\nTitle=Z\xc3\xbcrich\r\nLocal=Z\r\nLayer=2\r\n",
     kTwoAreas, ""},
    {"Utf8WithoutMark",
     "[Area.001]\r\nTitle=Alpha\r\nLocal=A\r\nLayer=1\r\n"
     "[Area.002]\r\nTitle=Z\xc3\xbcrich\r\nLocal=Z\r\nLayer=2\r\n",
     kTwoAreas, ""},
    {"Utf8WithoutAnAnsiForm", "[Area.001]\r\nTitle=\xe6\x9d\xb1\xe4\xba\xac\r\nLocal=T\r\n", "",
     "Odd.cbi is UTF-8 text holding \"\xe6\x9d\xb1\" (U+6771) in line 2, a character that ANSI "
     "text (code page 1252), which FS9 reads, cannot hold; replace it in a text editor"},
    {"MixedLineEnds",
     "[Area.001]\r\nTitle=Alpha\r\nLocal=A\r\nLayer=1\r[Area.002]\rTitle=B\r\nLocal=B\r\n", "",
     "Odd.cbi has line ends of CR alone (old Mac text) in line 4, which FS9 reads as one long "
     "line; save it with Windows line ends (CR LF)"},
    {"Nul", std::string("[Area.001]\r\nTitle=A\0\r\n", 21), "",
     "Odd.cbi is no text file: it holds NUL bytes"},
    {"CtrlZBeforeAnArea", "[Area.001]\r\nTitle=A\r\n\x1a[Area.002]\r\nTitle=B\r\n", "",
     "Odd.cbi has an end-of-file mark (Ctrl-Z) in line 3, inside area 1: 1 area after it would "
     "be lost; remove the mark in a text editor"},
    {"CtrlZAtTheEnd", kTwoAreas + "\x1a", kTwoAreas, ""},
    {"Utf16", std::string("\xff\xfe[\0A\0r\0e\0a\0", 12), "",
     "Odd.cbi is saved as Unicode (UTF-16); save it as ANSI text"},
    {"HeaderInLowerCase", "[area.7]\nTitle=Alpha\nlayer=7\n",
     "[Area.001]\r\nTitle=Alpha\r\nLayer=1\r\n", ""},
};

class OddFiles : public testing::TestWithParam<OddFile> {
protected:
    void SetUp() override {
        files.AddFile(kConfig, kOldConfig);
        files.AddFile(kBackup, kOldBackup);
        files.AddFile(kOdd, GetParam().bytes);
    }
    // What a reader did: the installed scenery.cfg, or its refusal with every file as it was.
    std::string Outcome(const std::string& error) {
        if (error.empty())
            return files.Bytes(kConfig);
        EXPECT_EQ(files.Bytes(kConfig), kOldConfig);
        EXPECT_EQ(files.Bytes(kBackup), kOldBackup) << "the refusal came after the backup";
        return error;
    }

    MemoryFileSystem files;
};

TEST_P(OddFiles, GiveOneAnswerInEveryReader) {
    const OddFile& odd = GetParam();
    const std::string expected = odd.refusal.empty() ? odd.installed : odd.refusal;

    // The window's GO!!!.
    EXPECT_EQ(Outcome(ErrorOf([&] { ReplaceSceneryConfiguration(files, kFolder, kOdd); })),
              expected)
        << "the window";
    SetUp();
    // install, as the console program and the editor run it.
    EXPECT_EQ(Outcome(ErrorOf(
                  [&] { InstallSceneryLibrary(files, kFolder, kOdd, /*dropUnsavedAreas=*/true); })),
              expected)
        << "install";
    // The editor's document, and check.
    std::string renumbered;
    const std::string error = ErrorOf([&] {
        const LoadedLibrary loaded = LoadLibraryFile(files, kOdd);
        StringSource text(loaded.document.Text());
        StringSink sink;
        RenumberAreas(text, sink);
        renumbered = sink.text;
    });
    EXPECT_EQ(error.empty() ? renumbered : error, expected) << "the document";
    const CheckReport report = CheckSceneryLibrary(files, kFolder, kOdd);
    EXPECT_EQ(report.fileProblems.empty() ? "" : ToUtf8(report.fileProblems.front()), odd.refusal)
        << "check";
}

INSTANTIATE_TEST_SUITE_P(, OddFiles, testing::ValuesIn(kOddFiles), RowName);

// scenery.cfg as FS9's Scenery Library leaves it: Alpha on top by its Layer=, Charlie at the
// bottom; the file holds them in another order. The player copies it as a library.
const std::string kCopy = "[Area.001]\r\nTitle=Alpha\r\nLocal=A\r\nLayer=3\r\n\r\n"
                          "[Area.002]\r\nTitle=Bravo\r\nLocal=B\r\nLayer=1\r\n\r\n"
                          "[Area.003]\r\nTitle=Charlie\r\nLocal=C\r\nLayer=2\r\n\r\n";
const std::wstring kEurope = kFolder + L"\\Europe.cbi";

TEST(Priority, ACopyOfSceneryCfgIsRefusedPutInOrderOrForced) {
    MemoryFileSystem files;
    files.AddFile(kConfig, kCopy);
    files.AddFile(kEurope, kCopy);
    EXPECT_EQ(ErrorOf([&] { InstallSceneryLibrary(files, kFolder, kEurope); }),
              "Cannot install Europe.cbi: its Layer= values order its areas otherwise than the "
              "file does, as in a copy of scenery.cfg; install numbers them in file order, which "
              "would change their priority. The first out of order:\n"
              "  [Area.001] \"Alpha\" (A), Layer=3\n"
              "  [Area.002] \"Bravo\" (B), Layer=1\n"
              "'order Europe.cbi' puts the file's areas in Layer= order, keeping each area's "
              "lines;\n--force installs it in file order");
    EXPECT_EQ(files.Bytes(kConfig), kCopy);
    EXPECT_FALSE(files.Exists(kBackup));

    // Forced, in file order, as the window installs it.
    MemoryFileSystem forced = files;
    EXPECT_EQ(InstallSceneryLibrary(forced, kFolder, kEurope, false, nullptr, true),
              InstallOutcome::Installed);
    EXPECT_EQ(forced.Bytes(kConfig), "[Area.001]\r\nTitle=Alpha\r\nLocal=A\r\nLayer=1\r\n\r\n"
                                     "[Area.002]\r\nTitle=Bravo\r\nLocal=B\r\nLayer=2\r\n\r\n"
                                     "[Area.003]\r\nTitle=Charlie\r\nLocal=C\r\nLayer=3\r\n\r\n");

    // Put in order, each section as it was; installed, FS9's order stays Bravo, Charlie, Alpha.
    const OrderedLibrary ordered = OrderLibrary(files, kFolder, kEurope, kNow);
    ASSERT_EQ(ListHistory(files, kFolder).size(), 1u);
    EXPECT_EQ(files.Bytes(ListHistory(files, kFolder)[0].path), kCopy);
    EXPECT_EQ(DescribeOrderedLibrary(ordered, L"Europe.cbi"),
              L"Put the areas of Europe.cbi in Layer= order: 3 of 3 areas moved");
    EXPECT_EQ(files.Bytes(kEurope), "[Area.002]\r\nTitle=Bravo\r\nLocal=B\r\nLayer=1\r\n\r\n"
                                    "[Area.003]\r\nTitle=Charlie\r\nLocal=C\r\nLayer=2\r\n\r\n"
                                    "[Area.001]\r\nTitle=Alpha\r\nLocal=A\r\nLayer=3\r\n\r\n");
    EXPECT_EQ(InstallSceneryLibrary(files, kFolder, kEurope), InstallOutcome::Installed);
    EXPECT_EQ(files.Bytes(kConfig), "[Area.001]\r\nTitle=Bravo\r\nLocal=B\r\nLayer=1\r\n\r\n"
                                    "[Area.002]\r\nTitle=Charlie\r\nLocal=C\r\nLayer=2\r\n\r\n"
                                    "[Area.003]\r\nTitle=Alpha\r\nLocal=A\r\nLayer=3\r\n\r\n");

    // In order now: nothing to do, and nothing kept.
    EXPECT_EQ(DescribeOrderedLibrary(OrderLibrary(files, kFolder, kEurope, kNow), L"Europe.cbi"),
              L"Europe.cbi is in Layer= order already; nothing changed");
    EXPECT_EQ(ListHistory(files, kFolder).size(), 1u);
}

TEST(Priority, StatusAndDiffTellACopyAndAnOrderFs9LoadsUncertainly) {
    MemoryFileSystem files;
    files.AddFile(kConfig, kCopy);
    files.AddFile(kEurope, kCopy);
    EXPECT_EQ(DescribeStatus(ReadSceneryStatus(files, kFolder), kFolder),
              (std::vector<std::wstring>{
                  L"Simulator folder: C:\\FS9",
                  L"scenery.cfg: a copy of Europe.cbi, whose Layer= values order its areas "
                  L"otherwise than the file does: install refuses it, as numbering them in file "
                  L"order would change the priority of 3 areas; 'order Europe.cbi' puts it in "
                  L"Layer= order, after which install keeps FS9's order (install --force numbers "
                  L"them in file order)",
                  L"scenery.old: none"}));

    // FS9's Scenery Library reversed the order of the library installed.
    files.AddFile(kEurope, "[Area.001]\r\nTitle=Alpha\r\nLocal=A\r\nLayer=1\r\n\r\n"
                           "[Area.002]\r\nTitle=Bravo\r\nLocal=B\r\nLayer=2\r\n\r\n"
                           "[Area.003]\r\nTitle=Charlie\r\nLocal=C\r\nLayer=3\r\n\r\n");
    files.AddFile(kConfig, "[Area.001]\r\nTitle=Alpha\r\nLocal=A\r\nLayer=3\r\n"
                           "[Area.002]\r\nTitle=Bravo\r\nLocal=B\r\nLayer=2\r\n"
                           "[Area.003]\r\nTitle=Charlie\r\nLocal=C\r\nLayer=1\r\n");
    std::vector<std::wstring> notes;
    EXPECT_EQ(DiffLibraries(files, kFolder, kEurope, kConfig, &notes),
              (std::vector<std::wstring>{L"> \"Charlie\" (C): moved from area 3 to 1",
                                         L"> \"Alpha\" (A): moved from area 1 to 3"}));
    EXPECT_EQ(notes, std::vector<std::wstring>{});
    files.AddFile(kConfig, "[Area.001]\r\nTitle=Alpha\r\nLocal=A\r\nLayer=2\r\n"
                           "[Area.002]\r\nTitle=Bravo\r\nLocal=B\r\nLayer=2\r\n"
                           "[Area.003]\r\nTitle=Charlie\r\nLocal=C\r\n");
    EXPECT_TRUE(DiffLibraries(files, kFolder, kEurope, kConfig, &notes).empty());
    EXPECT_EQ(notes, std::vector<std::wstring>{
                         L"Note: scenery.cfg has 1 area without a Layer= number and 2 areas whose "
                         L"Layer= another area has too; FS9's order of them is uncertain ('check' "
                         L"lists them)"});
    const std::vector<std::wstring> status =
        DescribeStatus(ReadSceneryStatus(files, kFolder), kFolder);
    EXPECT_EQ(status.at(status.size() - 2), notes.front());
}

TEST(Priority, OrderWritesNothingWhenTheOldFileCannotBeKept) {
    MemoryFileSystem files;
    files.AddFile(kConfig, kCopy);
    files.AddFile(kEurope, kCopy);
    // The history's folder is a file.
    files.AddFile(kFolder + L"\\sceneryswitch history", "in the way");
    EXPECT_EQ(
        ErrorOf([&] { OrderLibrary(files, kFolder, kEurope, kNow); }),
        "Cannot keep C:\\FS9\\Europe.cbi in C:\\FS9\\sceneryswitch history: C:\\FS9\\sceneryswitch "
        "history is a file; move or rename it");
    EXPECT_EQ(files.Bytes(kEurope), kCopy);
    EXPECT_EQ(files.Names(kFolder),
              (std::set<std::wstring>{L"Europe.cbi", L"scenery.cfg", L"sceneryswitch history"}));
    EXPECT_EQ(ErrorOf([&] { OrderLibrary(files, kFolder, kConfig, kNow); }),
              "Cannot change C:\\FS9\\scenery.cfg: it is the scenery.cfg that FS9 loads, which "
              "install replaces; edit a library and install it, or save scenery.cfg as a library "
              "first ('save NAME')");
}

} // namespace
