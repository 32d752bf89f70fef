#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/filesystem.h"
#include "support/namedrows.h"

// A file system to test and an empty folder in it to work in.
class FileSystemPlace {
public:
    virtual ~FileSystemPlace() = default;
    virtual FileSystem& Files() = 0;
    // Without a trailing backslash.
    virtual std::wstring Folder() const = 0;
    // Creates the folder `name` in Folder().
    virtual void MakeFolder(const std::wstring& name) = 0;
};

struct PlaceMaker {
    const char* name;
    std::function<std::unique_ptr<FileSystemPlace>()> make;
    // Declared outside any test file's unnamed namespace, so it prints itself.
    friend void PrintTo(const PlaceMaker& maker, std::ostream* os) { *os << maker.name; }
};

// What the tests rely on of a file system, asked alike of the real one (on Windows) and of the one
// in memory that stands in for it elsewhere, so that the two cannot drift apart.
class FileSystemContract : public testing::TestWithParam<PlaceMaker> {
protected:
    void SetUp() override { place_ = GetParam().make(); }
    FileSystem& Files() { return place_->Files(); }
    void MakeFolder(const std::wstring& name) { place_->MakeFolder(name); }
    std::wstring Path(const std::wstring& name) const { return place_->Folder() + L"\\" + name; }

private:
    std::unique_ptr<FileSystemPlace> place_;
};
