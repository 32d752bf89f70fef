#pragma once

class EditorSession;

// Installs the shown library, through install's checks and the guard's question; asks about
// unsaved edits first.
void InstallShownLibrary(EditorSession& session);
