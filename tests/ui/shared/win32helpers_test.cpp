#include "ui/shared/win32helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "base/error.h"
#include "base/filesystem.h"
#include "base/text.h"
#include "support/tempfolder.h"
#include "support/workingdirectory.h"
#include "ui/shared/folderdialog.h"

namespace {

TEST(FolderDialog, StartsAtBackslashAsTheWorkingDirectoryAndResolvesRelativeStarts) {
    TempFolder working(L"sceneryswitch-folder-dialog");
    const WorkingDirectoryGuard guard(SystemFileSystem(), working.Path());
    EXPECT_EQ(FolderDialogStart(L"\\"), working.Path());
    EXPECT_EQ(FolderDialogStart(L"sub"), working / L"sub");
    EXPECT_EQ(FolderDialogStart(L"C:\\FS9"), L"C:\\FS9");
}

// What an error box says of an exception that escaped a handler.
std::wstring TextOf(const std::function<void()>& raise) {
    try {
        raise();
    } catch (...) {
        return EscapedErrorText();
    }
    return L"nothing raised";
}

TEST(EscapedErrorText, GivesTheErrorsWordsAndAWordForAnythingElse) {
    EXPECT_EQ(TextOf([] { throw Error("Cannot read C:\\FS9\\scenery.cfg"); }),
              ErrorBoxText(L"Cannot read C:\\FS9\\scenery.cfg"));
    EXPECT_EQ(TextOf([] { throw std::runtime_error("bad"); }), ErrorBoxText(L"bad"));
    EXPECT_EQ(TextOf([] { throw 42; }), L"Unexpected error.");
}

TEST(Scale, ScalesDesignPixelsToTheDpi) {
    EXPECT_EQ(Scale(100, kDesignDpi), 100);
    EXPECT_EQ(Scale(100, 144), 150);
    EXPECT_EQ(Scale(7, 120), 9);
}

} // namespace
