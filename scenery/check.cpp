#include "scenery/check.h"

#include <map>
#include <optional>

#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "scenery/fileops.h"
#include "scenery/linereader.h"

namespace {

constexpr std::size_t kHeadSize = 5; // an area header is told by its first five characters

bool IsAreaHeader(std::string_view line) {
    if (line.size() <= kHeadSize)
        return false;
    std::string head(line.substr(0, kHeadSize));
    for (char& c : head)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return head == "[AREA";
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool SameKey(std::string_view key, std::wstring_view name) {
    return SameTextIgnoringCase(FromAnsi(key), name);
}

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

    void Line(std::string_view line) {
        if (IsAreaHeader(line)) {
            EndArea();
            area_ = Area{FromAnsi(line), {}, false, std::nullopt};
            return;
        }
        if (!line.empty() && line.front() == '[') {
            EndArea(); // another section ends the area
            return;
        }
        const size_t equals = line.find('=');
        if (!area_ || equals == std::string_view::npos)
            return;
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (SameKey(key, L"Title"))
            area_->title = FromAnsi(value);
        else if (SameKey(key, L"Local"))
            area_->local = FromAnsi(value);
        else if (SameKey(key, L"Active"))
            area_->inactive = SameTextIgnoringCase(FromAnsi(value), L"FALSE");
    }

    CheckReport Finish() {
        EndArea();
        return std::move(report_);
    }

private:
    struct Area {
        std::wstring header;
        std::wstring title;
        bool inactive;
        std::optional<std::wstring> local;
    };

    void EndArea() {
        if (!area_)
            return;
        ++report_.areas;
        AreaProblem problem{AreaProblem::Kind::NoLocal,
                            area_->header,
                            area_->title,
                            area_->inactive,
                            area_->local.value_or(L""),
                            {}};
        if (problem.folder.empty()) {
            Report(problem, AreaProblem::Kind::NoLocal);
        } else {
            const std::wstring resolved = ResolvePath(simulatorFolder_, problem.folder);
            if (!IsDirectory(resolved))
                Report(problem, AreaProblem::Kind::FolderMissing);
            else if (!IsDirectory(JoinPath(resolved, L"scenery")))
                Report(problem, AreaProblem::Kind::NoScenerySubfolder);
            const auto [first, isNew] = folders_.emplace(resolved, area_->header);
            if (!isNew) {
                problem.otherArea = first->second;
                Report(problem, AreaProblem::Kind::SameFolder);
            }
        }
        area_.reset();
    }

    void Report(AreaProblem problem, AreaProblem::Kind kind) {
        problem.kind = kind;
        report_.problems.push_back(std::move(problem));
    }

    bool IsDirectory(const std::wstring& path) {
        std::uint32_t attributes = 0;
        return files_.GetAttributes(path, attributes) == 0 &&
               (attributes & kAttributeDirectory) != 0;
    }

    FileSystem& files_;
    std::wstring simulatorFolder_;
    std::optional<Area> area_;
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
    LineReader lines(source);
    Checker checker(files, simulatorFolder);
    std::string line;
    while (lines.Next(line))
        checker.Line(line);
    Check(library.Close());
    return checker.Finish();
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
    return Counted(report.areas, L"area", L"areas") + L", " +
           (report.problems.empty()
                ? L"no problems"
                : Counted(static_cast<int>(report.problems.size()), L"problem", L"problems"));
}
