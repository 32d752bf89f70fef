#pragma once

#include <string>
#include <string_view>

class FileSystem;

// The temporary files a crash may leave beside scenery.cfg, and their clearing.

// True for the name of a temporary file beside scenery.cfg that a crash may have left:
// "scenery.cfg.N.sceneryswitch-tmp" or "scenery.old.N.sceneryswitch-tmp", in any case.
bool IsLeftoverTemporaryName(std::wstring_view name);

// Deletes the leftover temporary files in `folder`; one that cannot be listed or deleted stays,
// and no other file is touched.
void RemoveLeftoverTemporaries(FileSystem& files, const std::wstring& folder);
