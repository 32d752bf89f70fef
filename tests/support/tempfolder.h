#pragma once

#include <map>
#include <set>
#include <string>

// A fresh folder on the disk under the temporary folder, removed with everything in it at the
// end, read-only files included.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& name = L"sceneryswitch-test");
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    // The folder's path, without a trailing backslash.
    const std::wstring& Path() const { return path_; }
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }
    // Creates the folder `name` inside, with the parents it lacks; returns its path.
    std::wstring MakeFolder(const std::wstring& name) const;

    // The names in the folder.
    std::set<std::wstring> Names() const;

private:
    std::wstring path_;
};

void WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
void SetReadOnly(const std::wstring& path);

// Every file and folder under `folder`, by its path inside it, with the bytes of each file: two
// snapshots are equal only when no file was added, removed or changed.
std::map<std::wstring, std::string> SnapshotFiles(const std::wstring& folder);
