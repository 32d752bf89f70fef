#pragma once

#include <string>
#include <vector>

class FileSystem;

// FS9's Scenery Library is reported to write its changes to NewScenery.cfg, and FS9 to put that
// file in place as scenery.cfg at its next start: a switch made while it waits is undone then.

// Whether a NewScenery.cfg stands beside the scenery.cfg of `folder`.
bool NewSceneryWaits(FileSystem& files, const std::wstring& folder);

// Raises Error while a NewScenery.cfg waits, saying what FS9 would do and the ways on. install and
// restore ask it before anything changes, unless forced.
void RefuseWhileNewSceneryWaits(FileSystem& files, const std::wstring& folder);

// What a window says while a NewScenery.cfg waits, before it offers to switch anyway: the facts
// and ways on of the refusal, without the console's option.
std::wstring ExplainWaitingNewScenery();

// The lines status adds while a NewScenery.cfg waits: the same facts and ways on.
std::vector<std::wstring> DescribeWaitingNewScenery();
