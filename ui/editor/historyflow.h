#pragma once

class EditorSession;

// The history dialog, and the restore of the entry the player picks there; asks about unsaved
// edits before the restore.
void ShowHistory(EditorSession& session);
