#include "scenery/files/scenerytext.h"

#include <memory>

#include "base/filesystem.h"

namespace {

constexpr std::size_t kSurveyBlockSize = 64 * 1024;

} // namespace

SceneryTextFile::SceneryTextFile(FileSystem& files, const std::wstring& path, std::string doing)
    : files_(files), doing_(std::move(doing)), file_(files) {
    // The survey reads the file through one handle, the text through a second one, opened before
    // the first is closed: no other program can write the file in between.
    OpenFile surveyed(files);
    Check(surveyed.OpenForReading(path), doing_);
    {
        FileSource bytes(files, surveyed.Handle(), doing_);
        TextSurvey survey;
        const std::unique_ptr<char[]> block(new char[kSurveyBlockSize]);
        while (const std::size_t got = bytes.Read(block.get(), kSurveyBlockSize))
            survey.Take(block.get(), got);
        form_ = survey.Finish();
    }
    Check(file_.OpenForReading(path), doing_);
    Check(surveyed.Close(), doing_);
    bytes_.emplace(files, file_.Handle(), doing_);
    text_.emplace(*bytes_, form_);
}

void SceneryTextFile::Close() {
    Check(file_.Close(), doing_);
}
