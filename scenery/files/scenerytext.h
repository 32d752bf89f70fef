#pragma once

#include <optional>
#include <string>

#include "base/fileops.h"
#include "scenery/format/decoding.h"

class FileSystem;

// A scenery file opened for reading as every reader takes it: its bytes are surveyed once for how
// they read as text (TextForm), then read again as its ANSI text (DecodingSource). The file stays
// open from the first read to the last, so that no other program writes it in between.
class SceneryTextFile {
public:
    // Opens and surveys the file at `path`; raises its I/O error, with `doing` in front when
    // given.
    SceneryTextFile(FileSystem& files, const std::wstring& path, std::string doing = {});

    const TextForm& Form() const { return form_; }
    // The file's ANSI text, from its start.
    ByteSource& Text() { return *text_; }
    // Closes the file, raising the I/O error of that.
    void Close();

private:
    FileSystem& files_;
    std::string doing_;
    OpenFile file_;
    TextForm form_;
    std::optional<FileSource> bytes_;
    std::optional<DecodingSource> text_;
};
