#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "scenery/switching/replace.h"
#include "ui/switchwindow/desktop.h"
#include "ui/switchwindow/form1.h"

// Answers the folder dialog from a script and records every box.
class ScriptedDesktop : public Desktop {
public:
    // The next dialogs' answers: a folder for OK, no value for Cancel.
    std::deque<std::optional<std::wstring>> dialogAnswers;
    std::vector<std::wstring> dialogStarts;
    std::vector<std::wstring> errorMessages;
    std::vector<std::wstring> applicationErrors;
    int processedMessages = 0;

    std::optional<std::wstring> SelectDirectory(const std::wstring& start) override {
        dialogStarts.push_back(start);
        if (dialogAnswers.empty())
            throw Error("unexpected folder dialog");
        std::optional<std::wstring> answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    }
    void ShowErrorMessage(const std::wstring& text) override { errorMessages.push_back(text); }
    void ShowApplicationError(const std::wstring& text) override {
        applicationErrors.push_back(text);
    }
    void ProcessMessages() override { ++processedMessages; }
};

// A replacement call as the window made it.
struct ReplaceCall {
    std::wstring folder;
    std::wstring sourcePath;
    bool operator==(const ReplaceCall&) const = default;
};

// Folder discovery and replacement that answer as a test says and record the calls.
struct ScriptedOperations {
    std::wstring executablePath;
    std::function<std::wstring()> locate = [] {
        return std::wstring();
    };
    std::function<ReplaceOutcome()> replace = [] {
        return ReplaceOutcome::Replaced;
    };
    std::vector<ReplaceCall> replaceCalls;

    Operations Bind() {
        Operations operations;
        operations.executablePath = [this] {
            return executablePath;
        };
        operations.locateSimulatorFolder = [this] {
            return locate();
        };
        operations.replaceSceneryConfiguration = [this](const std::wstring& folder,
                                                        const std::wstring& sourcePath) {
            replaceCalls.push_back({folder, sourcePath});
            return replace();
        };
        return operations;
    }
};

// A simulator folder's worth of text files.
inline const std::string kLiveConfiguration = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
                                              "[Area.001]\r\nTitle=Default Terrain\r\nLayer=1\r\n";
inline const std::string kLibrary = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
                                    "[Area.007]\r\nTitle=Alpine Airfields\r\nLayer=12\r\n"
                                    "[Area.003]\r\nTitle=Default Terrain\r\nLayer=3\r\n";
inline const std::string kLibraryRenumbered = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
                                              "[Area.001]\r\nTitle=Alpine Airfields\r\nLayer=1\r\n"
                                              "[Area.002]\r\nTitle=Default Terrain\r\nLayer=2\r\n";
