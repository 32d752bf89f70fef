#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/widetext.h"
#include "ui/editor/editorstate.h"

// The editor's dialogs for a timing run: no question is answered yes, nothing is picked, and every
// error is printed after `program`'s name.
class SilentDesktop : public EditorDesktop {
public:
    explicit SilentDesktop(const char* program) : program_(program) {}

    std::optional<std::wstring> SelectDirectory(const std::wstring&) override {
        return std::nullopt;
    }
    void ShowError(const std::wstring& text) override {
        std::fprintf(stderr, "%s: %s\n", program_, ToUtf8(text).c_str());
    }
    UnsavedEditsAnswer AskUnsavedEdits(const std::wstring&) override {
        return UnsavedEditsAnswer::DontSave;
    }
    bool Confirm(const std::wstring&) override { return false; }
    ChangedOnDiskAnswer AskChangedOnDisk(const std::wstring&) override {
        return ChangedOnDiskAnswer::Keep;
    }
    bool AskSwitchAnyway(const std::wstring&) override { return false; }
    bool AskTooManyActive(const std::wstring&, const std::vector<std::wstring>&) override {
        return false;
    }
    GuardAnswer AskGuard(const std::wstring&, const std::vector<std::wstring>&, GuardFor) override {
        return GuardAnswer::Cancel;
    }
    LayerOrderAnswer AskLayerOrder(const std::wstring&) override {
        return LayerOrderAnswer::Cancel;
    }
    std::optional<std::wstring> AskLibraryName(const std::wstring&) override {
        return std::nullopt;
    }
    bool AskReplace(const std::wstring&) override { return false; }
    std::optional<std::size_t> PickLibrary(const std::vector<std::wstring>&) override {
        return std::nullopt;
    }
    std::optional<AreaPickerChoice> PickAreas(const AreaPickerRequest&) override {
        return std::nullopt;
    }
    std::optional<std::size_t> PickHistoryEntry(const std::vector<EditorHistoryEntry>&) override {
        return std::nullopt;
    }

private:
    const char* program_;
};
