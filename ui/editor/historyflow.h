#pragma once

class EditorSession;

// The history dialog, and the restore of the entry the player picks there, by the console
// program's restore N: a library's entry as that library, any other as scenery.cfg through an
// install's questions; asks about unsaved edits before the restore.
void ShowHistory(EditorSession& session);
