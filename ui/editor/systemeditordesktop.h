#pragma once

#include <windows.h>

#include "ui/editor/editorstate.h"

// The editor's questions as the system's dialogs: the folder dialog, message boxes, task dialogs
// and the editor's own dialogs (dialogs.rc), all modal to one window.
class SystemEditorDesktop : public EditorDesktop {
public:
    // The window that owns the dialogs.
    void SetOwner(HWND owner) { owner_ = owner; }

    std::optional<std::wstring> SelectDirectory(const std::wstring& start) override;
    void ShowError(const std::wstring& text) override;
    UnsavedEditsAnswer AskUnsavedEdits(const std::wstring& question) override;
    bool Confirm(const std::wstring& text) override;
    ChangedOnDiskAnswer AskChangedOnDisk(const std::wstring& question) override;
    bool AskSwitchAnyway(const std::wstring& text) override;
    bool AskTooManyActive(const std::wstring& text,
                          const std::vector<std::wstring>& areas) override;
    GuardAnswer AskGuard(const std::wstring& text, const std::vector<std::wstring>& areas,
                         GuardFor what) override;
    LayerOrderAnswer AskLayerOrder(const std::wstring& text) override;
    std::optional<std::wstring> AskLibraryName(const std::wstring& suggestion) override;
    bool AskReplace(const std::wstring& question) override;
    std::optional<std::size_t> PickLibrary(const std::vector<std::wstring>& libraries) override;
    std::optional<AreaPickerChoice> PickAreas(const AreaPickerRequest& request) override;
    std::optional<std::size_t>
    PickHistoryEntry(const std::vector<EditorHistoryEntry>& entries) override;

private:
    HWND owner_ = nullptr;
};

// The title of the editor's boxes.
inline constexpr wchar_t kEditorTitle[] = L"sceneryswitch editor";

// Shows the exception being handled in `desktop`'s error box; for catch blocks.
void ShowEscapedError(EditorDesktop& desktop) noexcept;
