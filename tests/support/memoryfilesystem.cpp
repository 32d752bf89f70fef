#include "support/memoryfilesystem.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"

namespace {

constexpr SystemError kErrorInvalidHandle = 6;
constexpr SystemError kErrorDirectory = 267; // a file where a folder is wanted

} // namespace

MemoryFileSystem::MemoryFileSystem() {
    nodes_[Key(L"C:\\")] = MakeNode(L"C:\\", true, {}, kAttributeDirectory);
}

MemoryFileSystem::Node MemoryFileSystem::MakeNode(const std::wstring& full, bool folder,
                                                  std::string bytes, std::uint32_t attributes) {
    return Node{full, folder, std::move(bytes), attributes, now, nextIndex_++};
}

void MemoryFileSystem::MapDrive(wchar_t drive, const std::wstring& folder) {
    std::wstring key = Key(FullPath(folder));
    if (key.size() > 3 && key.back() == L'\\')
        key.pop_back();
    drives_[FoldNameCase(std::wstring(1, drive))[0]] = key;
}

std::wstring MemoryFileSystem::FullPath(const std::wstring& path) const {
    return ResolvePath(workingDirectory_, path);
}

std::wstring MemoryFileSystem::Key(const std::wstring& fullPath) const {
    std::wstring key = FoldNameCase(WithoutTrailingDotsAndSpaces(fullPath));
    if (key.size() < 3 || key[1] != L':' || key[2] != L'\\')
        return key;
    const auto drive = drives_.find(key[0]);
    if (drive == drives_.end())
        return key;
    const std::wstring& folder = drive->second;
    if (key.size() == 3)
        return folder;
    return (folder.back() == L'\\' ? folder.substr(0, folder.size() - 1) : folder) + key.substr(2);
}

std::wstring MemoryFileSystem::ParentKey(const std::wstring& key) {
    const size_t slash = key.find_last_of(L'\\');
    if (slash == std::wstring::npos || slash + 1 == key.size())
        return {}; // a root has no parent
    const bool root = slash == 2 && key[1] == L':';
    return key.substr(0, root ? slash + 1 : slash);
}

std::wstring MemoryFileSystem::AddFolder(const std::wstring& path) {
    const std::wstring full = FullPath(path);
    const std::wstring key = Key(full);
    if (nodes_.count(key) != 0)
        return path;
    if (const std::wstring parent = ParentKey(key); !parent.empty())
        AddFolder(FolderOfPath(full));
    nodes_[key] = MakeNode(full, true, {}, kAttributeDirectory);
    return path;
}

std::wstring MemoryFileSystem::AddFile(const std::wstring& path, const std::string& bytes,
                                       std::uint32_t attributes) {
    const std::wstring full = FullPath(path);
    AddFolder(FolderOfPath(full));
    nodes_[Key(full)] = MakeNode(full, false, bytes, attributes);
    return path;
}

void MemoryFileSystem::SetAttributes(const std::wstring& path, std::uint32_t attributes) {
    Node* node = nullptr;
    if (Find(path, node) != 0)
        throw std::runtime_error("no such file: " + ToUtf8(path));
    node->attributes = (node->attributes & kAttributeDirectory) | attributes;
}

void MemoryFileSystem::Remove(const std::wstring& path) {
    const std::wstring key = Key(FullPath(path));
    std::erase_if(nodes_, [&](const auto& entry) {
        return entry.first == key || entry.first.starts_with(key + L"\\");
    });
}

bool MemoryFileSystem::Exists(const std::wstring& path) const {
    return nodes_.count(Key(FullPath(path))) != 0;
}

std::string MemoryFileSystem::Bytes(const std::wstring& path) const {
    const auto found = nodes_.find(Key(FullPath(path)));
    if (found == nodes_.end() || found->second.folder)
        throw std::runtime_error("no such file: " + ToUtf8(path));
    return found->second.bytes;
}

std::set<std::wstring> MemoryFileSystem::Names(const std::wstring& folder) const {
    const std::wstring key = Key(FullPath(folder));
    std::set<std::wstring> names;
    for (const auto& [nodeKey, node] : nodes_)
        if (nodeKey != key && ParentKey(nodeKey) == key)
            names.insert(std::wstring(FileNameOfPath(node.path)));
    return names;
}

FileHandle MemoryFileSystem::Hold(const std::wstring& path, unsigned share) {
    FileHandle file = nullptr;
    Node* node = nullptr;
    if (Find(path, node) != 0 || Open(Key(node->path), true, false, false, share, file) != 0)
        throw std::runtime_error("cannot hold " + ToUtf8(path));
    return file;
}

void MemoryFileSystem::Release(FileHandle handle) {
    handles_.erase(reinterpret_cast<std::uintptr_t>(handle));
}

SystemError MemoryFileSystem::Find(const std::wstring& path, Node*& node) {
    if (path.empty())
        return kErrorPathNotFound;
    const std::wstring key = Key(FullPath(path));
    if (const auto found = nodes_.find(key); found != nodes_.end()) {
        node = &found->second;
        return 0;
    }
    const auto parent = nodes_.find(ParentKey(key));
    return parent != nodes_.end() && parent->second.folder ? kErrorFileNotFound
                                                           : kErrorPathNotFound;
}

bool MemoryFileSystem::SharesWith(const std::wstring& key, bool read, bool write, bool remove,
                                  unsigned share) const {
    for (const auto& [id, open] : handles_) {
        if (open.key != key)
            continue;
        if ((read && !(open.share & kShareRead)) || (write && !(open.share & kShareWrite)) ||
            (remove && !(open.share & kShareDelete)))
            return false;
        if ((open.read && !(share & kShareRead)) || (open.write && !(share & kShareWrite)) ||
            (open.remove && !(share & kShareDelete)))
            return false;
    }
    return true;
}

SystemError MemoryFileSystem::Open(const std::wstring& key, bool read, bool write, bool remove,
                                   unsigned share, FileHandle& file) {
    const Node& node = nodes_.at(key);
    if (node.folder || ((write || remove) && (node.attributes & kAttributeReadOnly)))
        return kErrorAccessDenied;
    if (!SharesWith(key, read, write, remove, share))
        return kErrorSharingViolation;
    const std::uintptr_t id = nextHandle_++;
    handles_[id] = Handle{key, read, write, remove, share, 0};
    file = reinterpret_cast<FileHandle>(id);
    return 0;
}

MemoryFileSystem::Handle* MemoryFileSystem::Find(FileHandle file) {
    const auto found = handles_.find(reinterpret_cast<std::uintptr_t>(file));
    return found == handles_.end() ? nullptr : &found->second;
}

SystemError MemoryFileSystem::GetAttributes(const std::wstring& path, std::uint32_t& attributes) {
    Node* node = nullptr;
    if (const SystemError error = Find(path, node))
        return error;
    attributes = node->attributes;
    return 0;
}

SystemError MemoryFileSystem::OpenForReading(const std::wstring& path, FileHandle& file) {
    Node* node = nullptr;
    if (const SystemError error = Find(path, node))
        return error;
    return Open(Key(node->path), true, false, false, kShareRead, file);
}

SystemError MemoryFileSystem::OpenForReplacing(const std::wstring& path, FileHandle& file) {
    Node* node = nullptr;
    if (const SystemError error = Find(path, node))
        return error;
    return Open(Key(node->path), false, true, true, kShareRead, file);
}

SystemError MemoryFileSystem::CreateNew(const std::wstring& path, bool shareRead,
                                        FileHandle& file) {
    Node* node = nullptr;
    const SystemError lookup = Find(path, node);
    if (lookup == 0)
        return kErrorFileExists;
    if (lookup != kErrorFileNotFound)
        return lookup;
    const std::wstring full = FullPath(path);
    const std::wstring key = Key(full);
    nodes_[key] = MakeNode(full, false, {}, kAttributeNormal);
    return Open(key, false, true, false, shareRead ? kShareRead : 0, file);
}

SystemError MemoryFileSystem::Read(FileHandle file, void* buffer, std::uint32_t size,
                                   std::uint32_t& got) {
    Handle* handle = Find(file);
    if (!handle)
        return kErrorInvalidHandle;
    if (!handle->read)
        return kErrorAccessDenied;
    const std::string& bytes = nodes_.at(handle->key).bytes;
    const size_t count =
        std::min<size_t>(size, bytes.size() - std::min(handle->position, bytes.size()));
    std::memcpy(buffer, bytes.data() + handle->position, count);
    handle->position += count;
    got = static_cast<std::uint32_t>(count);
    return 0;
}

SystemError MemoryFileSystem::ReadAt(FileHandle file, std::uint64_t offset, void* buffer,
                                     std::uint32_t size, std::uint32_t& got) {
    Handle* handle = Find(file);
    if (!handle)
        return kErrorInvalidHandle;
    if (!handle->read)
        return kErrorAccessDenied;
    const std::string& bytes = nodes_.at(handle->key).bytes;
    const size_t start = offset < bytes.size() ? static_cast<size_t>(offset) : bytes.size();
    const size_t count = std::min<size_t>(size, bytes.size() - start);
    std::memcpy(buffer, bytes.data() + start, count);
    got = static_cast<std::uint32_t>(count);
    return 0;
}

SystemError MemoryFileSystem::Write(FileHandle file, const void* data, std::uint32_t size) {
    Handle* handle = Find(file);
    if (!handle)
        return kErrorInvalidHandle;
    if (!handle->write)
        return kErrorAccessDenied;
    Node& node = nodes_.at(handle->key);
    if (node.bytes.size() < handle->position + size)
        node.bytes.resize(handle->position + size);
    std::memcpy(node.bytes.data() + handle->position, data, size);
    handle->position += size;
    node.lastWrite = now;
    now += 10'000'000;
    return 0;
}

SystemError MemoryFileSystem::Flush(FileHandle file) {
    return Find(file) ? 0 : kErrorInvalidHandle;
}

SystemError MemoryFileSystem::Close(FileHandle file) {
    return handles_.erase(reinterpret_cast<std::uintptr_t>(file)) != 0 ? 0 : kErrorInvalidHandle;
}

SystemError MemoryFileSystem::GetSize(FileHandle file, std::uint64_t& size) {
    const Handle* handle = Find(file);
    if (!handle)
        return kErrorInvalidHandle;
    size = nodes_.at(handle->key).bytes.size();
    return 0;
}

SystemError MemoryFileSystem::GetLastWriteTime(FileHandle file, std::uint64_t& time) {
    const Handle* handle = Find(file);
    if (!handle)
        return kErrorInvalidHandle;
    time = nodes_.at(handle->key).lastWrite;
    return 0;
}

SystemError MemoryFileSystem::SetLastWriteTime(FileHandle file, std::uint64_t time) {
    const Handle* handle = Find(file);
    if (!handle)
        return kErrorInvalidHandle;
    if (!handle->write)
        return kErrorAccessDenied;
    nodes_.at(handle->key).lastWrite = time;
    return 0;
}

SystemError MemoryFileSystem::Rename(const std::wstring& from, const std::wstring& to) {
    Node* source = nullptr;
    if (const SystemError error = Find(from, source))
        return error;
    const std::wstring sourceKey = Key(source->path);
    // Moving a file takes the right to delete it, and so does replacing the one at `to`.
    if (source->folder)
        return kErrorAccessDenied;
    if (!SharesWith(sourceKey, false, false, true, kShareRead | kShareWrite | kShareDelete))
        return kErrorSharingViolation;
    Node* target = nullptr;
    const SystemError lookup = Find(to, target);
    if (lookup != 0 && lookup != kErrorFileNotFound)
        return lookup;
    const std::wstring targetFull = FullPath(to);
    const std::wstring targetKey = Key(targetFull);
    if (lookup == 0 && targetKey != sourceKey) {
        if (target->folder || (target->attributes & kAttributeReadOnly))
            return kErrorAccessDenied;
        // Windows answers "access denied" for a file in the way that is open, not "sharing".
        if (!SharesWith(targetKey, false, false, true, kShareRead | kShareWrite | kShareDelete))
            return kErrorAccessDenied;
    }
    Node moved = std::move(*source);
    moved.path = targetFull;
    nodes_.erase(sourceKey);
    nodes_[targetKey] = std::move(moved);
    return 0;
}

SystemError MemoryFileSystem::Delete(const std::wstring& path) {
    Node* node = nullptr;
    if (const SystemError error = Find(path, node))
        return error;
    if (node->folder || (node->attributes & kAttributeReadOnly))
        return kErrorAccessDenied;
    const std::wstring key = Key(node->path);
    if (!SharesWith(key, false, false, true, kShareRead | kShareWrite | kShareDelete))
        return kErrorSharingViolation;
    nodes_.erase(key);
    return 0;
}

SystemError MemoryFileSystem::CreateFolder(const std::wstring& path) {
    Node* node = nullptr;
    const SystemError lookup = Find(path, node);
    if (lookup == 0)
        return kErrorAlreadyExists;
    if (lookup != kErrorFileNotFound)
        return lookup;
    const std::wstring full = FullPath(path);
    nodes_[Key(full)] = Node{full, true, {}, kAttributeDirectory, now};
    return 0;
}

SystemError MemoryFileSystem::RemoveFolder(const std::wstring& path) {
    Node* node = nullptr;
    if (const SystemError error = Find(path, node))
        return error;
    if (!node->folder)
        return kErrorDirectory;
    const std::wstring key = Key(node->path);
    for (const auto& [nodeKey, child] : nodes_)
        if (nodeKey != key && ParentKey(nodeKey) == key)
            return kErrorDirectoryNotEmpty;
    nodes_.erase(key);
    return 0;
}

SystemError MemoryFileSystem::List(const std::wstring& folder, bool folders,
                                   std::vector<FileEntry>& entries) {
    Node* node = nullptr;
    if (Find(folder, node) != 0 || !node->folder)
        return kErrorPathNotFound;
    const std::wstring key = Key(node->path);
    for (const auto& [nodeKey, child] : nodes_)
        if ((folders || !child.folder) && nodeKey != key && ParentKey(nodeKey) == key)
            entries.push_back({std::wstring(FileNameOfPath(child.path)), child.attributes,
                               child.folder ? 0 : child.bytes.size(), child.lastWrite});
    return 0;
}

SystemError MemoryFileSystem::ListFiles(const std::wstring& folder, std::vector<FileEntry>& files) {
    return List(folder, false, files);
}

SystemError MemoryFileSystem::ListEntries(const std::wstring& folder,
                                          std::vector<FileEntry>& entries) {
    return List(folder, true, entries);
}

SystemError MemoryFileSystem::GetWorkingDirectory(std::wstring& folder) {
    folder = workingDirectory_;
    return 0;
}

SystemError MemoryFileSystem::GetFullPath(const std::wstring& path, std::wstring& full) {
    full = FullPath(path);
    return 0;
}

SystemError MemoryFileSystem::SetWorkingDirectory(const std::wstring& folder) {
    Node* node = nullptr;
    if (const SystemError error = Find(folder, node))
        return error;
    if (!node->folder)
        return kErrorDirectory;
    workingDirectory_ = FullPath(folder);
    return 0;
}

SystemError MemoryFileSystem::GetIdentity(const std::wstring& path, FileIdentity& identity) {
    Node* node = nullptr;
    if (const SystemError error = Find(path, node))
        return error;
    identity = {1, node->index};
    return 0;
}
