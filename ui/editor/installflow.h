#pragma once

#include <optional>
#include <string>

#include "ui/editor/editorstate.h"

class EditorSession;

// The questions before a switch, which a restore asks as install does.

// While a NewScenery.cfg waits: explains it and asks whether to switch anyway. No value when the
// player cancels, else whether the switch goes on past it.
std::optional<bool> AskPastWaitingNewScenery(EditorSession& session);

// The guard before a switch, `switching` ("Installing Europe.cbi") saying what would happen: asks
// about the areas of scenery.cfg that neither a library nor the file at `keeping` holds. No value
// when the player cancels, else whether they may be dropped.
std::optional<bool> AskGuard(EditorSession& session, const std::wstring& keeping, GuardFor what,
                             const std::wstring& switching);

// Installs the shown library, through install's checks and the guard's question; asks about
// unsaved edits first.
void InstallShownLibrary(EditorSession& session);
