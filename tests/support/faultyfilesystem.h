#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/filesystem.h"
#include "base/widetext.h"

// Passes every call on to another file system (the real one, or one in memory) and records it as
// "Operation name", except that the calls numbered `failAt` (from 1) are not made and fail with
// the chosen error instead. Reads can also be cut short, as a network drive may do.
class FaultyFileSystem : public FileSystem {
public:
    explicit FaultyFileSystem(FileSystem& real) : real_(real) {}

    // Adds a call that fails; 0 adds none.
    void FailCall(size_t failAt, SystemError error) {
        failAt_.insert(failAt);
        error_ = error;
    }
    void LimitReads(std::uint32_t maxRead) { maxRead_ = maxRead; }

    std::vector<std::string> calls;

    SystemError GetAttributes(const std::wstring& path, std::uint32_t& attributes) override {
        return Call("GetAttributes", path, [&] { return real_.GetAttributes(path, attributes); });
    }
    SystemError OpenForReading(const std::wstring& path, FileHandle& file) override {
        return Opened(file, path, Call("OpenForReading", path, [&] {
                          return real_.OpenForReading(path, file);
                      }));
    }
    SystemError OpenForReplacing(const std::wstring& path, FileHandle& file) override {
        return Opened(file, path, Call("OpenForReplacing", path, [&] {
                          return real_.OpenForReplacing(path, file);
                      }));
    }
    SystemError CreateNew(const std::wstring& path, bool shareRead, FileHandle& file) override {
        return Opened(file, path, Call("CreateNew", path, [&] {
                          return real_.CreateNew(path, shareRead, file);
                      }));
    }
    SystemError Read(FileHandle file, void* buffer, std::uint32_t size,
                     std::uint32_t& got) override {
        return Call("Read", names_[file],
                    [&] { return real_.Read(file, buffer, std::min(size, maxRead_), got); });
    }
    SystemError ReadAt(FileHandle file, std::uint64_t offset, void* buffer, std::uint32_t size,
                       std::uint32_t& got) override {
        return Call("ReadAt", names_[file], [&] {
            return real_.ReadAt(file, offset, buffer, std::min(size, maxRead_), got);
        });
    }
    SystemError Write(FileHandle file, const void* data, std::uint32_t size) override {
        return Call("Write", names_[file], [&] { return real_.Write(file, data, size); });
    }
    SystemError Flush(FileHandle file) override {
        return Call("Flush", names_[file], [&] { return real_.Flush(file); });
    }
    SystemError Close(FileHandle file) override {
        // A failed close still releases the handle, as CloseHandle does.
        const std::wstring name = names_[file];
        const SystemError error = Call("Close", name, [&] { return SystemError{0}; });
        real_.Close(file);
        names_.erase(file);
        return error;
    }
    SystemError GetSize(FileHandle file, std::uint64_t& size) override {
        return Call("GetSize", names_[file], [&] { return real_.GetSize(file, size); });
    }
    SystemError GetLastWriteTime(FileHandle file, std::uint64_t& time) override {
        return Call("GetLastWriteTime", names_[file],
                    [&] { return real_.GetLastWriteTime(file, time); });
    }
    SystemError SetLastWriteTime(FileHandle file, std::uint64_t time) override {
        return Call("SetLastWriteTime", names_[file],
                    [&] { return real_.SetLastWriteTime(file, time); });
    }
    SystemError Rename(const std::wstring& from, const std::wstring& to) override {
        return Call("Rename", from + L" -> " + Name(to), [&] { return real_.Rename(from, to); });
    }
    SystemError Delete(const std::wstring& path) override {
        return Call("Delete", path, [&] { return real_.Delete(path); });
    }
    SystemError CreateFolder(const std::wstring& path) override {
        return Call("CreateFolder", path, [&] { return real_.CreateFolder(path); });
    }
    SystemError RemoveFolder(const std::wstring& path) override {
        return Call("RemoveFolder", path, [&] { return real_.RemoveFolder(path); });
    }
    // Recorded without the folder, whose scratch name differs from run to run.
    SystemError ListFiles(const std::wstring& folder, std::vector<FileEntry>& files) override {
        return Call("ListFiles", L"", [&] { return real_.ListFiles(folder, files); });
    }
    SystemError ListEntries(const std::wstring& folder, std::vector<FileEntry>& entries) override {
        return Call("ListEntries", folder, [&] { return real_.ListEntries(folder, entries); });
    }
    SystemError GetWorkingDirectory(std::wstring& folder) override {
        return Call("GetWorkingDirectory", L"", [&] { return real_.GetWorkingDirectory(folder); });
    }
    SystemError SetWorkingDirectory(const std::wstring& folder) override {
        return Call("SetWorkingDirectory", folder,
                    [&] { return real_.SetWorkingDirectory(folder); });
    }
    SystemError GetFullPath(const std::wstring& path, std::wstring& full) override {
        return Call("GetFullPath", path, [&] { return real_.GetFullPath(path, full); });
    }
    SystemError GetIdentity(const std::wstring& path, FileIdentity& identity) override {
        return Call("GetIdentity", path, [&] { return real_.GetIdentity(path, identity); });
    }

private:
    static std::wstring Name(const std::wstring& path) {
        return path.substr(path.find_last_of(L'\\') + 1);
    }

    template <typename Operation>
    SystemError Call(const char* operation, const std::wstring& path, Operation operate) {
        calls.push_back(path.empty() ? operation
                                     : std::string(operation) + " " + ToUtf8(Name(path)));
        return failAt_.count(calls.size()) != 0 ? error_ : operate();
    }

    // Takes the handle by reference: it is read only after the call that sets it, whatever order
    // the compiler evaluates the arguments in.
    SystemError Opened(const FileHandle& file, const std::wstring& path, SystemError error) {
        if (error == 0)
            names_[file] = path;
        return error;
    }

    FileSystem& real_;
    std::set<size_t> failAt_;
    SystemError error_ = 0;
    std::uint32_t maxRead_ = UINT32_MAX;
    std::map<FileHandle, std::wstring> names_;
};

// One run of a fault loop: which call failed and what the operation raised.
struct FaultRun {
    size_t failAt = 0;      // the call made to fail, from 1; 0 for the run without a failure
    std::string failedCall; // as FaultyFileSystem records it ("Close scenery.cfg"); "" for none
    std::vector<std::string> calls; // every call the run made, the failed one included
    std::string message;            // the message of the Error raised, "" for none

    // True when a call before the failed one starts with `prefix`: the step it stands for is
    // done.
    bool After(std::string_view prefix) const;
};

// The fault loop: runs `operation` once without a failure, then again and again failing its first
// call, its second call and so on with `error`, until a run makes fewer calls than the number of
// the one it was to fail: then every call has failed once. Before each run `arrange` sets up a
// fresh file system, which the FaultyFileSystem the operation gets passes on to; after each run
// `check` judges the outcome, under a trace that names the failed call.
void ForEachFailingCall(SystemError error, const std::function<FileSystem&()>& arrange,
                        const std::function<void(FileSystem&)>& operation,
                        const std::function<void(const FaultRun&)>& check);
