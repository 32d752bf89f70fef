#include "ui/editor/systemeditordesktop.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <functional>

#include "base/error.h"
#include "base/text.h"
#include "base/widetext.h"
#include "ui/editor/dialogids.h"
#include "ui/shared/folderdialog.h"
#include "ui/shared/win32helpers.h"

namespace {

// Puts a dialog in the middle of the window that owns it, within that window's screen.
void CenterOnOwner(HWND dialog) {
    const HWND owner = GetWindow(dialog, GW_OWNER);
    RECT box, over;
    GetWindowRect(dialog, &box);
    if (!owner || !GetWindowRect(owner, &over))
        return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = box.right - box.left, height = box.bottom - box.top;
    const int left = std::clamp<int>((over.left + over.right - width) / 2, work.left,
                                     std::max<int>(work.left, work.right - width));
    const int top = std::clamp<int>((over.top + over.bottom - height) / 2, work.top,
                                    std::max<int>(work.top, work.bottom - height));
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// One of the editor's dialogs: its messages, and an exception that ended it, for the caller.
class Dialog {
public:
    virtual ~Dialog() = default;

    // Runs the dialog `id` modal to `owner`; returns how it ended (IDOK, IDCANCEL) and raises
    // again what its messages raised.
    INT_PTR Run(HWND owner, int id) {
        const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                               owner, Proc, reinterpret_cast<LPARAM>(this));
        if (failure_)
            std::rethrow_exception(failure_);
        if (result == -1)
            throw Error("Cannot show the dialog");
        return result;
    }

protected:
    virtual INT_PTR Message(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) = 0;

private:
    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            CenterOnOwner(dialog);
        }
        auto* self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
        if (!self)
            return FALSE;
        try {
            return self->Message(dialog, message, wParam, lParam);
        } catch (...) {
            // No exception crosses the system's call: it ends the dialog and is raised after.
            self->failure_ = std::current_exception();
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
    }

    std::exception_ptr failure_;
};

void CopyText(const std::wstring& text, wchar_t* buffer, int capacity) {
    if (!buffer || capacity <= 0)
        return;
    const std::size_t size = std::min(text.size(), std::size_t(capacity - 1));
    text.copy(buffer, size);
    buffer[size] = L'\0';
}

// Report-style columns that share the list's width, each its percentage of it.
void AddColumns(HWND list, const std::vector<std::pair<const wchar_t*, int>>& columns) {
    ListView_SetExtendedListViewStyleEx(list, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    RECT inside;
    GetClientRect(list, &inside);
    const int width = inside.right - GetSystemMetrics(SM_CXVSCROLL);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<wchar_t*>(columns[i].first);
        column.cx = width * columns[i].second / 100;
        ListView_InsertColumn(list, int(i), &column);
    }
}

class LibraryNameDialog : public Dialog {
public:
    explicit LibraryNameDialog(std::wstring name) : name(std::move(name)) {}
    std::wstring name;

protected:
    INT_PTR Message(HWND dialog, UINT message, WPARAM wParam, LPARAM) override {
        switch (message) {
        case WM_INITDIALOG:
            SetDlgItemTextW(dialog, IDC_NAME, name.c_str());
            SendDlgItemMessageW(dialog, IDC_NAME, EM_SETSEL, 0, -1);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                name = ControlText(GetDlgItem(dialog, IDC_NAME));
                if (name.empty()) {
                    MessageBeep(MB_OK);
                    return TRUE;
                }
                EndDialog(dialog, IDOK);
            } else if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
            }
            return TRUE;
        }
        return FALSE;
    }
};

class LibraryPickerDialog : public Dialog {
public:
    explicit LibraryPickerDialog(const std::vector<std::wstring>& libraries)
        : libraries_(libraries) {}
    int chosen = -1;

protected:
    INT_PTR Message(HWND dialog, UINT message, WPARAM wParam, LPARAM) override {
        const HWND list = GetDlgItem(dialog, IDC_LIST);
        switch (message) {
        case WM_INITDIALOG:
            for (const std::wstring& library : libraries_)
                SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(library.c_str()));
            SendMessageW(list, LB_SETCURSEL, 0, 0);
            SetFocus(list);
            return FALSE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK ||
                (LOWORD(wParam) == IDC_LIST && HIWORD(wParam) == LBN_DBLCLK)) {
                chosen = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
                if (chosen >= 0)
                    EndDialog(dialog, IDOK);
            } else if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
            }
            return TRUE;
        }
        return FALSE;
    }

private:
    const std::vector<std::wstring>& libraries_;
};

// The add picker: a source, and its areas in a list that asks for its visible rows, as the
// editor's own list does.
class AreaPickerDialog : public Dialog {
public:
    explicit AreaPickerDialog(const AreaPickerRequest& request) : request_(request) {}
    std::optional<AreaPickerChoice> choice;

protected:
    INT_PTR Message(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_INITDIALOG: {
            dialog_ = dialog;
            const std::wstring title = L"Add areas to " + request_.library;
            SetWindowTextW(dialog, title.c_str());
            const HWND sources = GetDlgItem(dialog, IDC_SOURCE);
            for (const std::wstring& source : request_.sources)
                SendMessageW(sources, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(source.c_str()));
            SendMessageW(sources, CB_SETCURSEL, 0, 0);
            AddColumns(GetDlgItem(dialog, IDC_LIST),
                       {{L"Title", 38}, {L"Folder", 40}, {L"Note", 22}});
            ShowSource(0);
            SetFocus(GetDlgItem(dialog, IDC_LIST));
            return FALSE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDC_SOURCE:
                if (HIWORD(wParam) == CBN_SELCHANGE)
                    ShowSource(
                        std::size_t(SendDlgItemMessageW(dialog, IDC_SOURCE, CB_GETCURSEL, 0, 0)));
                break;
            case IDOK:
                Choose();
                break;
            case IDCANCEL:
                EndDialog(dialog, IDCANCEL);
                break;
            }
            return TRUE;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            if (header.idFrom != IDC_LIST)
                return FALSE;
            if (header.code == LVN_GETDISPINFOW)
                DisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(lParam)->item);
            else if (header.code == LVN_ITEMCHANGED || header.code == LVN_ODSTATECHANGED)
                ShowSelection();
            else if (header.code == NM_DBLCLK)
                Choose();
            return TRUE;
        }
        }
        return FALSE;
    }

private:
    void ShowSource(std::size_t source) {
        if (source >= request_.sources.size())
            return;
        source_ = source;
        list_ = request_.list(source);
        const HWND list = GetDlgItem(dialog_, IDC_LIST);
        ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_SetItemCountEx(list, int(list_.areas.size()), 0);
        ShowSelection();
    }

    void ShowSelection() {
        const HWND list = GetDlgItem(dialog_, IDC_LIST);
        const UINT selected = ListView_GetSelectedCount(list);
        std::wstring text = list_.error;
        if (text.empty()) {
            text = list_.areas.empty()
                       ? L"The library holds every area of " + request_.sources[source_] + L"."
                       : std::to_wstring(list_.areas.size()) + L" areas, " +
                             std::to_wstring(selected) + L" picked";
        }
        SetDlgItemTextW(dialog_, IDC_MESSAGE, text.c_str());
        EnableWindow(GetDlgItem(dialog_, IDOK), selected > 0);
    }

    void DisplayInfo(LVITEMW& item) {
        if (!(item.mask & LVIF_TEXT) || item.iItem < 0 ||
            std::size_t(item.iItem) >= list_.areas.size())
            return;
        const PickerArea& area = list_.areas[std::size_t(item.iItem)];
        switch (item.iSubItem) {
        case 0:
            CopyText(area.title, item.pszText, item.cchTextMax);
            break;
        case 1:
            CopyText(area.folder, item.pszText, item.cchTextMax);
            break;
        case 2:
            CopyText(area.noLibraryHolds ? L"no library holds it" : L"", item.pszText,
                     item.cchTextMax);
            break;
        }
    }

    void Choose() {
        const HWND list = GetDlgItem(dialog_, IDC_LIST);
        AreaPickerChoice picked{source_, {}};
        for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
             row = ListView_GetNextItem(list, row, LVNI_SELECTED))
            picked.areas.push_back(std::size_t(row));
        if (picked.areas.empty())
            return;
        choice = std::move(picked);
        EndDialog(dialog_, IDOK);
    }

    const AreaPickerRequest& request_;
    HWND dialog_ = nullptr;
    std::size_t source_ = 0;
    PickerList list_;
};

class HistoryDialog : public Dialog {
public:
    explicit HistoryDialog(const std::vector<EditorHistoryEntry>& entries) : entries_(entries) {}
    int chosen = -1;

protected:
    INT_PTR Message(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override {
        const HWND list = GetDlgItem(dialog, IDC_LIST);
        switch (message) {
        case WM_INITDIALOG: {
            AddColumns(list, {{L"Kept", 32}, {L"What it was", 50}, {L"Areas", 18}});
            for (std::size_t i = 0; i < entries_.size(); ++i) {
                const std::wstring areas = std::to_wstring(entries_[i].areas);
                LVITEMW item{};
                item.mask = LVIF_TEXT;
                item.iItem = int(i);
                item.pszText = const_cast<wchar_t*>(entries_[i].time.c_str());
                ListView_InsertItem(list, &item);
                ListView_SetItemText(list, int(i), 1,
                                     const_cast<wchar_t*>(entries_[i].what.c_str()));
                ListView_SetItemText(list, int(i), 2, const_cast<wchar_t*>(areas.c_str()));
            }
            if (!entries_.empty())
                ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED,
                                      LVIS_SELECTED | LVIS_FOCUSED);
            EnableWindow(GetDlgItem(dialog, IDOK), !entries_.empty());
            if (entries_.empty())
                SetDlgItemTextW(dialog, IDC_MESSAGE, L"No earlier scenery.cfg is kept yet.");
            SetFocus(list);
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                chosen = ListView_GetNextItem(list, -1, LVNI_SELECTED);
                if (chosen >= 0)
                    EndDialog(dialog, IDOK);
            } else if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
            }
            return TRUE;
        case WM_NOTIFY:
            if (reinterpret_cast<const NMHDR*>(lParam)->code == LVN_ITEMCHANGED)
                EnableWindow(GetDlgItem(dialog, IDOK), ListView_GetSelectedCount(list) > 0);
            return TRUE;
        }
        return FALSE;
    }

private:
    const std::vector<EditorHistoryEntry>& entries_;
};

// A question with the warning icon whose buttons end the dialog with their identifiers.
class QuestionDialog : public Dialog {
public:
    // Copies both: a caller may pass a temporary list, which would not outlive the call.
    // `prepare` fits the dialog to the question before it shows.
    QuestionDialog(std::wstring question, std::vector<std::wstring> areas,
                   std::function<void(HWND)> prepare = nullptr)
        : question_(std::move(question)), areas_(std::move(areas)), prepare_(std::move(prepare)) {}

protected:
    INT_PTR Message(HWND dialog, UINT message, WPARAM wParam, LPARAM) override {
        switch (message) {
        case WM_INITDIALOG:
            SendDlgItemMessageW(dialog, IDC_WARNING_ICON, STM_SETICON,
                                reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_WARNING)), 0);
            SetDlgItemTextW(dialog, IDC_MESSAGE, question_.c_str());
            for (const std::wstring& area : areas_)
                SendDlgItemMessageW(dialog, IDC_LIST, LB_ADDSTRING, 0,
                                    reinterpret_cast<LPARAM>(area.c_str()));
            if (prepare_)
                prepare_(dialog);
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) != IDC_LIST)
                EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }

private:
    std::wstring question_;
    std::vector<std::wstring> areas_;
    std::function<void(HWND)> prepare_;
};

} // namespace

std::optional<std::wstring> SystemEditorDesktop::SelectDirectory(const std::wstring& start) {
    return SelectFolder(owner_, start);
}

void SystemEditorDesktop::ShowError(const std::wstring& text) {
    MessageBoxW(owner_, text.c_str(), kEditorTitle, MB_OK | MB_ICONERROR);
}

UnsavedEditsAnswer SystemEditorDesktop::AskUnsavedEdits(const std::wstring& question) {
    QuestionDialog dialog(question, {});
    switch (dialog.Run(owner_, IDD_UNSAVED_EDITS)) {
    case IDYES:
        return UnsavedEditsAnswer::Save;
    case IDNO:
        return UnsavedEditsAnswer::DontSave;
    }
    return UnsavedEditsAnswer::Cancel;
}

bool SystemEditorDesktop::Confirm(const std::wstring& text) {
    return MessageBoxW(owner_, text.c_str(), kEditorTitle, MB_OKCANCEL | MB_ICONINFORMATION) ==
           IDOK;
}

ChangedOnDiskAnswer SystemEditorDesktop::AskChangedOnDisk(const std::wstring& question) {
    QuestionDialog dialog(question, {});
    switch (dialog.Run(owner_, IDD_CHANGED_ON_DISK)) {
    case IDC_READ_AGAIN:
        return ChangedOnDiskAnswer::ReadAgain;
    case IDC_SAVE_AS:
        return ChangedOnDiskAnswer::SaveAs;
    }
    return ChangedOnDiskAnswer::Keep;
}

bool SystemEditorDesktop::AskSwitchAnyway(const std::wstring& text) {
    QuestionDialog dialog(text, {});
    return dialog.Run(owner_, IDD_SWITCH_ANYWAY) == IDC_SWITCH_ANYWAY;
}

bool SystemEditorDesktop::AskTooManyActive(const std::wstring& text,
                                           const std::vector<std::wstring>& areas) {
    QuestionDialog dialog(text, areas);
    return dialog.Run(owner_, IDD_TOO_MANY_ACTIVE) == IDC_INSTALL_ANYWAY;
}

LayerOrderAnswer SystemEditorDesktop::AskLayerOrder(const std::wstring& text) {
    QuestionDialog dialog(text, {});
    switch (dialog.Run(owner_, IDD_LAYER_ORDER)) {
    case IDC_PUT_IN_LAYER_ORDER:
        return LayerOrderAnswer::PutInLayerOrder;
    case IDC_INSTALL_IN_FILE_ORDER:
        return LayerOrderAnswer::InstallInFileOrder;
    }
    return LayerOrderAnswer::Cancel;
}

GuardAnswer SystemEditorDesktop::AskGuard(const std::wstring& text,
                                          const std::vector<std::wstring>& areas, GuardFor what) {
    // A restore offers no library to add the areas to: saving scenery.cfg comes first.
    QuestionDialog dialog(text, areas, [what](HWND dialog) {
        if (what != GuardFor::Restore)
            return;
        SetWindowTextW(dialog, L"Restore");
        ShowWindow(GetDlgItem(dialog, IDC_ADD_TO_LIBRARY), SW_HIDE);
        EnableWindow(GetDlgItem(dialog, IDC_ADD_TO_LIBRARY), FALSE);
        SetDlgItemTextW(dialog, IDC_INSTALL_ANYWAY,
                        L"&Restore anyway (the areas are kept in the history)");
        SendMessageW(dialog, DM_SETDEFID, IDC_SAVE_AS_NEW_LIBRARY, 0);
    });
    switch (dialog.Run(owner_, IDD_GUARD)) {
    case IDC_ADD_TO_LIBRARY:
        return GuardAnswer::AddToLibrary;
    case IDC_SAVE_AS_NEW_LIBRARY:
        return GuardAnswer::SaveAsNewLibrary;
    case IDC_INSTALL_ANYWAY:
        return GuardAnswer::InstallAnyway;
    }
    return GuardAnswer::Cancel;
}

std::optional<std::wstring> SystemEditorDesktop::AskLibraryName(const std::wstring& suggestion) {
    LibraryNameDialog dialog(suggestion);
    if (dialog.Run(owner_, IDD_LIBRARY_NAME) != IDOK)
        return std::nullopt;
    return dialog.name;
}

bool SystemEditorDesktop::AskReplace(const std::wstring& question) {
    return MessageBoxW(owner_, question.c_str(), kEditorTitle,
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

std::optional<std::size_t>
SystemEditorDesktop::PickLibrary(const std::vector<std::wstring>& libraries) {
    LibraryPickerDialog dialog(libraries);
    if (dialog.Run(owner_, IDD_PICK_LIBRARY) != IDOK || dialog.chosen < 0)
        return std::nullopt;
    return std::size_t(dialog.chosen);
}

std::optional<AreaPickerChoice> SystemEditorDesktop::PickAreas(const AreaPickerRequest& request) {
    AreaPickerDialog dialog(request);
    if (dialog.Run(owner_, IDD_PICK_AREAS) != IDOK)
        return std::nullopt;
    return dialog.choice;
}

std::optional<std::size_t>
SystemEditorDesktop::PickHistoryEntry(const std::vector<EditorHistoryEntry>& entries) {
    HistoryDialog dialog(entries);
    if (dialog.Run(owner_, IDD_HISTORY) != IDOK || dialog.chosen < 0)
        return std::nullopt;
    return std::size_t(dialog.chosen);
}

void ShowEscapedError(EditorDesktop& desktop) noexcept {
    try {
        desktop.ShowError(EscapedErrorText());
    } catch (...) {
    }
}
