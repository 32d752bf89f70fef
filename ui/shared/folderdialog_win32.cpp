#include "ui/shared/folderdialog.h"

#include <shobjidl.h>

#include "base/error.h"
#include "base/filesystem.h"
#include "base/knownpaths.h"

namespace {

// Releases a COM interface at the end of its scope.
template <typename T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (pointer_)
            pointer_->Release();
    }
    T* operator->() const { return pointer_; }
    T** operator&() { return &pointer_; }

private:
    T* pointer_ = nullptr;
};

void Check(HRESULT result) {
    if (FAILED(result))
        throw Error("Cannot show the folder dialog (error " + std::to_string(result) + ")");
}

std::wstring FullPath(const std::wstring& path) {
    std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    full.resize(GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr));
    return full;
}

} // namespace

std::wstring FolderDialogStart(const std::wstring& start) {
    return start == L"\\" ? WorkingDirectory(SystemFileSystem()) : FullPath(start);
}

std::optional<std::wstring> SelectFolder(HWND owner, const std::wstring& start) {
    ComPtr<IFileOpenDialog> dialog;
    Check(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                           reinterpret_cast<void**>(&dialog)));
    FILEOPENDIALOGOPTIONS options = 0;
    Check(dialog->GetOptions(&options));
    Check(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST));
    Check(dialog->SetTitle(L"Select Directory"));
    Check(dialog->SetOkButtonLabel(L"OK"));
    ComPtr<IShellItem> startItem;
    if (SUCCEEDED(SHCreateItemFromParsingName(FolderDialogStart(start).c_str(), nullptr,
                                              IID_IShellItem,
                                              reinterpret_cast<void**>(&startItem))))
        dialog->SetFolder(startItem.operator->());

    const HRESULT shown = dialog->Show(owner);
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return std::nullopt;
    Check(shown);
    ComPtr<IShellItem> chosen;
    Check(dialog->GetResult(&chosen));
    wchar_t* path = nullptr;
    Check(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path));
    std::wstring folder(path);
    CoTaskMemFree(path);
    return folder;
}
