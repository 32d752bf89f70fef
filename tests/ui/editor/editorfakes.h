#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "ui/editor/editorstate.h"

// Answers the editor's dialogs from a script and records what they were shown. A dialog that has
// no answer scripted raises, which the handler then shows as an error.
class ScriptedEditorDesktop : public EditorDesktop {
public:
    std::deque<std::optional<std::wstring>> folders;
    std::deque<UnsavedEditsAnswer> unsavedAnswers;
    std::deque<bool> confirmAnswers;
    std::deque<ChangedOnDiskAnswer> changedAnswers;
    std::deque<bool> switchAnswers;
    std::deque<bool> activeAnswers;
    std::deque<GuardAnswer> guardAnswers;
    std::deque<LayerOrderAnswer> layerOrderAnswers;
    std::deque<std::optional<std::wstring>> libraryNames;
    std::deque<bool> replaceAnswers;
    std::deque<std::optional<std::size_t>> libraryPicks;
    std::function<std::optional<AreaPickerChoice>(const AreaPickerRequest&)> picker;
    std::deque<std::optional<std::size_t>> historyPicks;

    std::vector<std::wstring> errors;
    std::vector<std::wstring> questions; // every question asked, in order
    std::vector<std::wstring> guardAreas;
    std::optional<GuardFor> guardFor;
    std::vector<std::wstring> activeAreas;
    std::vector<EditorHistoryEntry> historyShown;

    std::optional<std::wstring> SelectDirectory(const std::wstring&) override {
        return Next(folders, "folder dialog");
    }
    void ShowError(const std::wstring& text) override { errors.push_back(text); }
    UnsavedEditsAnswer AskUnsavedEdits(const std::wstring& question) override {
        questions.push_back(question);
        return Next(unsavedAnswers, "unsaved edits question");
    }
    bool Confirm(const std::wstring& text) override {
        questions.push_back(text);
        return Next(confirmAnswers, "confirmation");
    }
    ChangedOnDiskAnswer AskChangedOnDisk(const std::wstring& question) override {
        questions.push_back(question);
        return Next(changedAnswers, "changed-on-disk question");
    }
    bool AskSwitchAnyway(const std::wstring& text) override {
        questions.push_back(text);
        return Next(switchAnswers, "switch-anyway question");
    }
    bool AskTooManyActive(const std::wstring& text,
                          const std::vector<std::wstring>& areas) override {
        questions.push_back(text);
        activeAreas = areas;
        return Next(activeAnswers, "active areas question");
    }
    GuardAnswer AskGuard(const std::wstring& text, const std::vector<std::wstring>& areas,
                         GuardFor what) override {
        questions.push_back(text);
        guardAreas = areas;
        guardFor = what;
        return Next(guardAnswers, "guard dialog");
    }
    LayerOrderAnswer AskLayerOrder(const std::wstring& text) override {
        questions.push_back(text);
        return Next(layerOrderAnswers, "layer order question");
    }
    std::optional<std::wstring> AskLibraryName(const std::wstring&) override {
        return Next(libraryNames, "library name");
    }
    bool AskReplace(const std::wstring& question) override {
        questions.push_back(question);
        return Next(replaceAnswers, "replace question");
    }
    std::optional<std::size_t> PickLibrary(const std::vector<std::wstring>&) override {
        return Next(libraryPicks, "library picker");
    }
    std::optional<AreaPickerChoice> PickAreas(const AreaPickerRequest& request) override {
        if (!picker)
            throw Error("unexpected area picker");
        return picker(request);
    }
    std::optional<std::size_t>
    PickHistoryEntry(const std::vector<EditorHistoryEntry>& entries) override {
        historyShown = entries;
        return Next(historyPicks, "history");
    }

private:
    template <typename T> static T Next(std::deque<T>& answers, const char* dialog) {
        if (answers.empty())
            throw Error(std::string("unexpected ") + dialog);
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
