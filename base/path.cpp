#include "base/path.h"

#include <array>
#include <vector>

#include "base/text.h"

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool StartsWithDrive(std::wstring_view path) {
    return path.size() >= 2 && path[1] == L':' &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// The part of an absolute path that ".." never climbs above: "C:" or "\\server\share".
std::wstring_view RootOf(std::wstring_view path) {
    if (StartsWithDrive(path))
        return path.substr(0, 2);
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        size_t end = 2;
        for (int part = 0; part < 2 && end < path.size(); ++part) {
            while (end < path.size() && !IsSeparator(path[end]))
                ++end;
            if (part == 0 && end < path.size())
                ++end;
        }
        return path.substr(0, end);
    }
    return {};
}

} // namespace

std::wstring JoinPath(std::wstring_view folder, std::wstring_view name) {
    std::wstring path(folder);
    if (path.empty() || !IsSeparator(path.back()))
        path += L'\\';
    return path.append(name);
}

std::wstring FolderOfPath(std::wstring_view path) {
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring_view::npos)
        return {};
    const bool driveRoot = slash == 2 && path[1] == L':';
    return std::wstring(path.substr(0, driveRoot ? slash + 1 : slash));
}

std::wstring_view FileNameOfPath(std::wstring_view path) {
    const size_t end = path.find_last_of(L"\\/:");
    return end == std::wstring_view::npos ? path : path.substr(end + 1);
}

bool HasFolderPart(std::wstring_view path) {
    return path.find_first_of(L"\\/:") != std::wstring_view::npos;
}

bool HasFileEnding(std::wstring_view path) {
    const std::wstring_view name = FileNameOfPath(path);
    const size_t dot = name.rfind(L'.');
    return dot != std::wstring_view::npos && dot != 0;
}

bool IsAbsolutePath(std::wstring_view path) {
    return (StartsWithDrive(path) && path.size() > 2 && IsSeparator(path[2])) ||
           (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]));
}

std::wstring ResolvePath(std::wstring_view base, std::wstring_view path) {
    std::wstring full;
    if (IsAbsolutePath(path) || StartsWithDrive(path))
        full = path;
    else if (!path.empty() && IsSeparator(path[0]))
        full = std::wstring(RootOf(base)) + std::wstring(path); // the root of base's drive
    else
        full = JoinPath(base, path);

    const std::wstring_view root = RootOf(full);
    std::vector<std::wstring_view> parts;
    const std::wstring_view rest = std::wstring_view(full).substr(root.size());
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        const std::wstring_view part = rest.substr(start, end - start);
        if (part == L"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        start = end + 1;
    }

    std::wstring resolved(root);
    for (const std::wstring_view part : parts)
        resolved.append(L"\\").append(part);
    if (parts.empty() && StartsWithDrive(root))
        resolved += L'\\';
    for (wchar_t& c : resolved)
        if (c == L'/')
            c = L'\\';
    return resolved;
}

std::wstring WithoutTrailingDotsAndSpaces(std::wstring_view path) {
    const std::wstring_view root = RootOf(path);
    std::wstring result(root);
    bool parts = false;
    for (size_t start = root.size(); start < path.size();) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        std::wstring_view part = path.substr(start, end - start);
        while (!part.empty() && (part.back() == L'.' || part.back() == L' '))
            part.remove_suffix(1);
        if (!part.empty()) {
            if (parts || !root.empty())
                result += L'\\';
            result.append(part);
            parts = true;
        }
        start = end + 1;
    }
    if (!parts && root.size() < path.size())
        result += L'\\'; // a drive's root keeps its backslash
    return result;
}

std::string ProblemWithFileName(std::wstring_view name) {
    if (name.empty())
        return "the name is empty";
    for (const wchar_t c : name) {
        if (c < 32)
            return "it holds a control character";
        if (std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos)
            return std::string("it holds the character ") + static_cast<char>(c);
    }
    if (name.back() == L'.' || name.back() == L' ')
        return "it ends in a dot or a space";
    if (const std::string device = DeviceOfFileName(name); !device.empty())
        return device + " is the name of a device";
    return {};
}

std::string DeviceOfFileName(std::wstring_view name) {
    // The device names stand for devices in every folder, also with an ending ("nul.cbi") and
    // with spaces before it.
    std::wstring_view stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.remove_suffix(1);
    static constexpr std::array<std::wstring_view, 4> kDevices = {L"CON", L"PRN", L"AUX", L"NUL"};
    for (const std::wstring_view device : kDevices)
        if (SameTextIgnoringCase(stem, device))
            return std::string(device.begin(), device.end());
    for (const std::wstring_view device : {std::wstring_view(L"COM"), std::wstring_view(L"LPT")})
        if (stem.size() == 4 && SameTextIgnoringCase(stem.substr(0, 3), device) &&
            stem[3] >= L'1' && stem[3] <= L'9')
            return std::string(device.begin(), device.end()) + static_cast<char>(stem[3]);
    return {};
}
