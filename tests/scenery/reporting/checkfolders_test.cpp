// check on a file system in memory: which folders it finds, how often it asks, and its notes.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/widetext.h"
#include "scenery/format/document.h"
#include "scenery/reporting/check.h"
#include "support/faultyfilesystem.h"
#include "support/memoryfilesystem.h"
#include "support/namedrows.h"

namespace {

const std::wstring kSim = L"C:\\FS9";

// Area folders of every kind beside each other, spelled in other letter cases and with the dots
// that Windows drops, as players write them.
const std::string kLibrary = "[Area.001]\r\nLocal=Addon Scenery\\Alps\r\n"
                             "[Area.002]\r\nLocal=Addon Scenery\\Bare\r\n"
                             "[Area.003]\r\nLocal=Addon Scenery\\Gone\r\n"
                             "[Area.004]\r\nLocal=ADDON SCENERY\\LSZH Z\xdcRICH\r\n"
                             "[Area.005]\r\nLocal=Addon Scenery\\Alps.\r\n"
                             "[Area.006]\r\nLocal=Addon Scenery\\a-file\r\n"
                             "[Area.007]\r\nLocal=Scenery\\World\\\r\n"
                             "[Area.008]\r\nLocal=Nowhere\\X\r\n"
                             "[Area.009]\r\nLocal=Nowhere\\Y\r\n"
                             "[Area.010]\r\nTitle=No folder\r\n";

const std::vector<std::wstring> kProblems = {
    L"[Area.002]: Local=Addon Scenery\\Bare has no scenery subfolder",
    L"[Area.003]: Local=Addon Scenery\\Gone does not exist",
    L"[Area.005]: Local=Addon Scenery\\Alps. is the same folder as in [Area.001]",
    L"[Area.006]: Local=Addon Scenery\\a-file does not exist",
    L"[Area.008]: Local=Nowhere\\X does not exist",
    L"[Area.009]: Local=Nowhere\\Y does not exist",
    L"[Area.010] \"No folder\": no Local= folder",
};

// The simulator folder the library's areas are checked against.
void Arrange(MemoryFileSystem& files) {
    for (const wchar_t* folder :
         {L"Addon Scenery\\Alps\\scenery", L"Addon Scenery\\Bare",
          L"Addon Scenery\\LSZH Z\u00fcrich\\Scenery", L"Scenery\\World\\scenery"})
        files.AddFolder(kSim + L"\\" + folder);
    files.AddFile(kSim + L"\\Addon Scenery\\a-file", "not a folder");
    files.AddFile(kSim + L"\\library.cbi", kLibrary);
}

std::vector<std::wstring> Problems(const CheckReport& report) {
    std::vector<std::wstring> lines;
    for (const AreaProblem& problem : report.problems)
        lines.push_back(DescribeProblem(problem));
    return lines;
}

TEST(CheckFolders, LooksIntoEachFolderOnceAndListsAParentOnlyWhereThatFails) {
    MemoryFileSystem memory;
    Arrange(memory);
    FaultyFileSystem files(memory);
    EXPECT_EQ(Problems(CheckSceneryLibrary(files, kSim, kSim + L"\\library.cbi")), kProblems);
    // A lookup of the scenery subfolder, which answers for its folder too; where it fails, one
    // listing of the parent, which then tells for the rest of it which folders are there: no
    // lookup of an area's folder itself, of a missing one, nor of any folder twice.
    std::vector<std::string> asked;
    std::copy_if(files.calls.begin(), files.calls.end(), std::back_inserter(asked),
                 [](const std::string& call) { return !call.starts_with("Read"); });
    const std::vector<std::string> expected = {
        "OpenForReading library.cbi", // its text's form, then the text
        "OpenForReading library.cbi", "Close library.cbi",
        "GetAttributes scenery", // Alps
        "GetAttributes scenery", // Bare: the parent is listed
        "ListEntries Addon Scenery",
        "GetAttributes scenery", // Bare, spelled as listed
        "GetAttributes scenery", // LSZH Zürich, spelled as listed
        "GetAttributes scenery", // World
        "GetAttributes scenery", // Nowhere\X: the parent is listed
        "ListEntries Nowhere",        "Close library.cbi",
    };
    EXPECT_EQ(asked, expected);
}

// Refuses to list one folder, as a folder whose listing is denied does.
class UnlistableFolder : public MemoryFileSystem {
public:
    SystemError ListEntries(const std::wstring& folder, std::vector<FileEntry>& entries) override {
        if (folder.ends_with(L"Addon Scenery"))
            return kErrorAccessDenied;
        return MemoryFileSystem::ListEntries(folder, entries);
    }
};

TEST(CheckFolders, AFolderThatCannotBeListedIsLookedIntoFolderByFolder) {
    UnlistableFolder files;
    Arrange(files);
    EXPECT_EQ(Problems(CheckSceneryLibrary(files, kSim, kSim + L"\\library.cbi")), kProblems);
}

struct LayerNoteCase {
    const char* name;
    std::wstring file;
    std::string text;
    std::wstring note; // none when empty
};

const LayerNoteCase kLayerNoteCases[] = {
    {"InstalledInOrder", L"scenery.cfg",
     "[Area.001]\r\nLayer=1\r\n[Area.002]\r\nLayer=2\r\n[Area.003]\r\nLayer=3\r\n", L""},
    {"LibraryWithoutLayers", L"Europe.cbi", "[Area.005]\r\n[Area.002]\r\n", L""},
    // As FS9's Scenery Library leaves scenery.cfg after a move: the file's order is not the one
    // FS9 loads.
    {"SceneryCfgWithTwoLayersSwapped", L"scenery.cfg",
     "[Area.001]\r\nLayer=2\r\n[Area.002]\r\nLayer=1\r\n",
     L"Note: the Layer= values of scenery.cfg order its areas otherwise than the file does; FS9 "
     L"loads them in Layer= order, and status, diff and save take that order"},
    {"LibraryWithLayersOutOfOrder", L"Europe.cbi",
     "[Area.001]\r\nLayer=1\r\n[Area.002]\r\nLayer=7\r\n[Area.003]\r\nLayer=3\r\n",
     L"Note: the Layer= values of Europe.cbi order its areas otherwise than the file does; "
     L"install refuses it, as it would change their priority: 'order Europe.cbi' puts the file "
     L"in Layer= order, and install --force numbers them in file order"},
};

class LayerNoteCases : public testing::TestWithParam<LayerNoteCase> {};

TEST_P(LayerNoteCases, NoteALayerOrderOtherThanTheFiles) {
    const LayerNoteCase& c = GetParam();
    MemoryFileSystem files;
    const std::wstring path = files.AddFile(kSim + L"\\" + c.file, c.text);
    const CheckReport report = CheckSceneryLibrary(files, kSim, path);
    EXPECT_EQ(report.notes,
              c.note.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.note});
    EXPECT_EQ(report.problems.size(), size_t(report.areas)) << "a note is no problem";
}

INSTANTIATE_TEST_SUITE_P(, LayerNoteCases, testing::ValuesIn(kLayerNoteCases), RowName);

// In the files FS9 loads by Layer=, what leaves its order uncertain is a problem; in a library,
// whose Layer= values install sets, it is none.
TEST(CheckLayers, WhatLeavesFs9sOrderUncertainInTheFilesItLoads) {
    const std::string text = "[Area.001]\r\nTitle=A\r\nLocal=A\r\nLayer=1\r\n"
                             "[Area.002]\r\nTitle=B\r\nLocal=B\r\n"
                             "[Area.003]\r\nTitle=C\r\nLocal=C\r\nLayer=top\r\n"
                             "[Area.004]\r\nTitle=D\r\nLocal=D\r\nLayer=1\r\n"
                             "[Area.02]\r\nTitle=E\r\nLocal=E\r\nLayer=5\r\n"
                             // Numbers too long to mean anything are no one's repeat.
                             "[Area.12345678901234]\r\nTitle=F\r\nLocal=F\r\nLayer=6\r\n"
                             "[Area.12345678901235]\r\nTitle=G\r\nLocal=G\r\nLayer=7\r\n";
    for (const wchar_t* name : {L"scenery.cfg", L"SCENERY.OLD", L"NewScenery.cfg", L"Europe.cbi"}) {
        MemoryFileSystem files;
        for (const char* folder : {"A", "B", "C", "D", "E", "F", "G"})
            files.AddFolder(kSim + L"\\" + FromUtf8(folder) + L"\\scenery");
        const std::wstring path = files.AddFile(kSim + L"\\" + name, text);
        std::vector<std::wstring> problems;
        for (const AreaProblem& problem : CheckSceneryLibrary(files, kSim, path).problems)
            problems.push_back(DescribeProblem(problem));
        if (std::wstring_view(name) == L"Europe.cbi") {
            EXPECT_EQ(problems, std::vector<std::wstring>{});
            continue;
        }
        EXPECT_EQ(problems,
                  (std::vector<std::wstring>{
                      L"[Area.002] \"B\": no Layer= line, so its place in FS9's order is uncertain",
                      L"[Area.003] \"C\": Layer=top is no number",
                      L"[Area.004] \"D\": Layer=1 is the same as in [Area.001], so FS9's order of "
                      L"the two is uncertain",
                      L"[Area.02] \"E\": the header of an earlier area too, so FS9 may take the "
                      L"two for one"}))
            << name;
    }
}

// A file's text held in memory, as the editor holds it, is checked as the file itself is: the same
// problems, file problems and notes, whatever the file's form.
TEST(CheckDocument, FindsWhatCheckFindsInTheFile) {
    const struct {
        const char* name;
        std::wstring file;
        std::string bytes;
    } cases[] = {
        {"FoldersOfEveryKind", L"library.cbi", kLibrary},
        {"LayersInSceneryCfg", L"scenery.cfg",
         "[Area.001]\r\nTitle=A\r\nLocal=A\r\nLayer=1\r\n[Area.002]\r\nTitle=B\r\nLocal=B\r\n"
         "[Area.003]\r\nTitle=C\r\nLocal=C\r\nLayer= top \r\n[Area.004]\r\nLocal=D\r\nLayer=1\r\n"
         "[Area.02]\r\nLocal=E\r\nLayer=5"},
        {"LayersOutOfOrderInALibrary", L"Europe.cbi",
         "[Area.001]\r\nLayer=1\r\n[Area.002]\r\nLayer=7\r\n[Area.003]\r\nLayer=3\r\n"},
        {"Utf8WithItsMark", L"Europe.cbi",
         "\xef\xbb\xbf[Area.001]\r\nTitle=Z\xc3\xbcrich\r\nLocal=Addon Scenery\\LSZH "
         "Z\xc3\xbcrich\r\nActive=false\r\n"},
        {"LfAloneAndAnEndMark", L"scenery.cfg",
         "[Area.001]\nTitle=A\nLocal=A\nLayer=2\n[Area.002]\nLocal=Gone\nLayer=1\n\x1a"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        MemoryFileSystem files;
        Arrange(files);
        files.AddFolder(kSim + L"\\A\\scenery");
        const std::wstring path = files.AddFile(kSim + L"\\" + each.file, each.bytes);
        const CheckReport fromFile = CheckSceneryLibrary(files, kSim, path);
        const CheckReport fromMemory =
            CheckSceneryDocument(files, kSim, LibraryDocument(each.bytes, each.file), each.file);
        EXPECT_EQ(fromMemory.areas, fromFile.areas);
        EXPECT_EQ(Problems(fromMemory), Problems(fromFile));
        EXPECT_EQ(fromMemory.fileProblems, fromFile.fileProblems);
        EXPECT_EQ(fromMemory.notes, fromFile.notes);
        EXPECT_FALSE(Problems(fromFile).empty() && fromFile.notes.empty()) << "a case that tells";
    }
}

} // namespace
