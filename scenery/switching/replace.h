#pragma once

#include <string>

class FileSystem;

enum class ReplaceOutcome {
    TargetMissing, // the folder holds no scenery.cfg; nothing was touched
    Replaced,
};

// How both programs report TargetMissing.
inline constexpr char kWrongFolderText[] = "Wrong FS Folder";

// Installs the configuration at `sourcePath` as `folder`\scenery.cfg, renumbered, after saving
// the current file as scenery.old; a UTF-8 file as its ANSI text (SceneryTextFile). Raises Error
// on any failure, and then scenery.cfg is exactly as it was; a text whose areas would be hidden or
// garbled (DescribeUnsafeText) is refused before any file changes.
ReplaceOutcome ReplaceSceneryConfiguration(FileSystem& files, const std::wstring& folder,
                                           const std::wstring& sourcePath);
