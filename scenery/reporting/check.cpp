#include "scenery/reporting/check.h"

#include <map>

#include "base/fileops.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "scenery/format/areas.h"

namespace {

// Resolved folders name the same folder when they differ only in the case of ASCII letters.
struct FolderOrder {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return LessIgnoringCase(a, b);
    }
};

class Checker {
public:
    Checker(FileSystem& files, const std::wstring& simulatorFolder)
        : files_(files), simulatorFolder_(simulatorFolder) {}

    void Area(const SceneryArea& area) {
        ++report_.areas;
        const std::wstring header = FromAnsi(area.header);
        AreaProblem problem{AreaProblem::Kind::NoLocal, header, FromAnsi(area.title), !area.active,
                            FromAnsi(area.local),       {}};
        if (problem.folder.empty()) {
            Report(problem, AreaProblem::Kind::NoLocal);
            return;
        }
        const std::wstring resolved = ResolvePath(simulatorFolder_, problem.folder);
        if (!IsDirectory(files_, resolved))
            Report(problem, AreaProblem::Kind::FolderMissing);
        else if (!IsDirectory(files_, JoinPath(resolved, L"scenery")))
            Report(problem, AreaProblem::Kind::NoScenerySubfolder);
        const auto [first, isNew] = folders_.emplace(resolved, header);
        if (!isNew) {
            problem.otherArea = first->second;
            Report(problem, AreaProblem::Kind::SameFolder);
        }
    }

    CheckReport Finish() { return std::move(report_); }

private:
    void Report(AreaProblem problem, AreaProblem::Kind kind) {
        problem.kind = kind;
        report_.problems.push_back(std::move(problem));
    }

    FileSystem& files_;
    std::wstring simulatorFolder_;
    std::map<std::wstring, std::wstring, FolderOrder>
        folders_; // each folder named so far, by its first area
    CheckReport report_;
};

std::wstring Counted(int count, const wchar_t* one, const wchar_t* many) {
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

} // namespace

CheckReport CheckSceneryLibrary(FileSystem& files, const std::wstring& simulatorFolder,
                                const std::wstring& libraryPath) {
    OpenFile library(files);
    Check(library.OpenForReading(libraryPath));
    FileSource source(files, library.Handle());
    AreaReader reader(source);
    Checker checker(files, simulatorFolder);
    SceneryArea area;
    while (reader.Next(area))
        checker.Area(area);
    const LibraryFacts& facts = reader.Finish();
    Check(library.Close());

    CheckReport report = checker.Finish();
    const std::wstring name(FileNameOfPath(libraryPath));
    if (std::wstring problem = DescribeNonLibrary(facts, name); !problem.empty())
        report.fileProblems.push_back(std::move(problem));
    if (facts.utf8Mark)
        report.notes.push_back(L"Note: " + name +
                               L" starts with a UTF-8 byte-order mark, which stays at the start of "
                               L"scenery.cfg; FS9 reads the text as ANSI");
    if (facts.activeAreas > kMostActiveAreas)
        report.notes.push_back(
            L"Note: " + std::to_wstring(facts.activeAreas) +
            L" areas are active; FS9 is reported to load at most " +
            std::to_wstring(kMostActiveAreas) +
            L" layers and then to ignore their order, loading for certain only the areas marked "
            L"Required=TRUE");
    return report;
}

std::wstring DescribeProblem(const AreaProblem& problem) {
    std::wstring text = problem.area;
    if (!problem.title.empty())
        text += L" \"" + problem.title + L"\"";
    if (problem.inactive)
        text += L" (inactive)";
    text += L": ";
    const std::wstring local = L"Local=" + problem.folder;
    switch (problem.kind) {
    case AreaProblem::Kind::FolderMissing:
        return text + local + L" does not exist";
    case AreaProblem::Kind::NoScenerySubfolder:
        return text + local + L" has no scenery subfolder";
    case AreaProblem::Kind::SameFolder:
        return text + local + L" is the same folder as in " + problem.otherArea;
    case AreaProblem::Kind::NoLocal:
        break;
    }
    return text + L"no Local= folder";
}

std::wstring DescribeSummary(const CheckReport& report) {
    const int problems = static_cast<int>(report.problems.size() + report.fileProblems.size());
    return Counted(report.areas, L"area", L"areas") + L", " +
           (problems == 0 ? L"no problems" : Counted(problems, L"problem", L"problems"));
}
