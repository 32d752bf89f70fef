// Keeps the controls in step with TForm1: read before a handler runs, shown after it and before
// anything the person sees.
#include "ui/switchwindow/form1window.h"

#include "ui/shared/win32helpers.h"

void Form1Window::ReadControls() {
    form_.directoryEdit1.text = ControlText(directoryEdit1_);
    const LRESULT selected = SendMessageW(fileListBox1_, LB_GETCURSEL, 0, 0);
    form_.fileListBox1.itemIndex = selected == LB_ERR ? -1 : int(selected);
}

void Form1Window::ShowState() {
    if (ControlText(directoryEdit1_) != form_.directoryEdit1.text)
        SetWindowTextW(directoryEdit1_, form_.directoryEdit1.text.c_str());

    const TFileListBox& list = form_.fileListBox1;
    if (list.Revision() != shownRevision_) {
        SendMessageW(fileListBox1_, WM_SETREDRAW, FALSE, 0);
        SendMessageW(fileListBox1_, LB_RESETCONTENT, 0, 0);
        for (const std::wstring& item : list.Items())
            SendMessageW(fileListBox1_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        SendMessageW(fileListBox1_, LB_SETCURSEL, WPARAM(list.itemIndex), 0);
        SendMessageW(fileListBox1_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(fileListBox1_, nullptr, TRUE);
        shownRevision_ = list.Revision();
    }

    if (ControlText(label1_) != form_.label1Caption) {
        SetWindowTextW(label1_, form_.label1Caption.c_str());
        SizeLabel1();
    }

    if (bool(IsWindowEnabled(button1_)) != form_.button1Enabled) {
        // A disabled control cannot keep the focus: it moves on to the next in the tab order.
        if (!form_.button1Enabled && GetFocus() == button1_)
            SetFocus(GetNextDlgTabItem(window_, button1_, FALSE));
        EnableWindow(button1_, form_.button1Enabled);
    }
}

std::optional<std::wstring> Form1Window::SelectDirectory(const std::wstring& start) {
    ShowState();
    return desktop_.SelectDirectory(start);
}

void Form1Window::ShowErrorMessage(const std::wstring& text) {
    ShowState();
    desktop_.ShowErrorMessage(text);
}

void Form1Window::ShowApplicationError(const std::wstring& text) {
    ShowState();
    desktop_.ShowApplicationError(text);
}

void Form1Window::ProcessMessages() {
    ShowState();
    desktop_.ProcessMessages();
}
