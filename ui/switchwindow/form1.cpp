#include "ui/switchwindow/form1.h"

#include <algorithm>

#include "base/error.h"
#include "base/filesystem.h"
#include "scenery/files/library.h"
#include "ui/switchwindow/texts.h"

std::wstring TDirectoryEdit::DialogStart(FileSystem& files) const {
    const std::wstring& start = text.empty() ? initialDir : text;
    return start.empty() || !IsDirectory(files, start) ? L"\\" : start;
}

void TFileListBox::SetDirectory(const std::wstring& folder) {
    if (folder.empty() || SameTextIgnoringCase(folder, directory_))
        return;
    const std::wstring previous = WorkingDirectory(files_);
    if (const SystemError error = files_.SetWorkingDirectory(folder))
        RaiseIoError(error);
    // The working directory's own spelling: a full path, whatever form `folder` had.
    const std::wstring directory = WorkingDirectory(files_);
    std::vector<std::wstring> items;
    try {
        items = ListMaskedFiles(files_, directory);
    } catch (const Error&) {
        files_.SetWorkingDirectory(previous); // a folder that cannot be listed changes nothing
        throw;
    }
    directory_ = directory;
    items_ = std::move(items);
    itemIndex = -1;
    ++revision_;
}

std::wstring TFileListBox::FileName() const {
    if (itemIndex < 0 || size_t(itemIndex) >= items_.size())
        return {};
    return JoinPath(directory_, items_[size_t(itemIndex)]);
}

TForm1::TForm1(Desktop& desktop, Operations operations, FileSystem& files)
    : fileListBox1(files), desktop_(desktop), operations_(std::move(operations)), files_(files) {
    // The list starts on the folder the process started in.
    fileListBox1.SetDirectory(WorkingDirectory(files_));
}

void TForm1::FormCreate() {
    programFolder = FolderOfPath(operations_.executablePath());
    simulatorFolder = operations_.locateSimulatorFolder();
    directoryEdit1.initialDir = simulatorFolder;
    directoryEdit1.text = simulatorFolder;
    files_.SetWorkingDirectory(simulatorFolder); // an empty or missing folder is no error here
    fileListBox1.SetDirectory(simulatorFolder);
    desktop_.ProcessMessages();
}

// Runs after OK and after Cancel alike and does not read `action`: after Cancel `name` is the
// dialog's start folder, which becomes the simulator folder all the same.
void TForm1::DirectoryEdit1AfterDialog(const std::wstring& name, bool& /*action*/) {
    simulatorFolder = name;
    files_.SetWorkingDirectory(simulatorFolder); // failure ignored, as in FormCreate
    fileListBox1.SetDirectory(simulatorFolder);
    desktop_.ProcessMessages();
}

void TForm1::Button1Click() {
    const std::wstring path = fileListBox1.FileName();
    label1Caption = path;
    switch (operations_.replaceSceneryConfiguration(simulatorFolder, path)) {
    case ReplaceOutcome::TargetMissing:
        // ASCII text: each character widens as it is.
        desktop_.ShowErrorMessage(
            std::wstring(std::begin(kWrongFolderText), std::end(kWrongFolderText) - 1));
        break;
    case ReplaceOutcome::Replaced:
        // One replacement per run: nothing enables the button again.
        label1Caption = kDoneText;
        button1Enabled = false;
        break;
    }
}

void TForm1::FormClose() {
    files_.SetWorkingDirectory(programFolder); // failure ignored
}

void TForm1::DirectoryEdit1ButtonClick() {
    const std::wstring start = directoryEdit1.DialogStart(files_);
    const std::optional<std::wstring> chosen = desktop_.SelectDirectory(start);
    std::wstring name = chosen.value_or(start);
    bool action = chosen.has_value();
    DirectoryEdit1AfterDialog(name, action);
    if (action) {
        directoryEdit1.text = name;
        if (IsDirectory(files_, name))
            directoryEdit1.initialDir = name;
    }
}
