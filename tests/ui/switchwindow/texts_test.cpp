#include "ui/switchwindow/texts.h"

#include <gtest/gtest.h>

#include <string>

#include "support/namedrows.h"

namespace {

struct TextCase {
    const char* name;
    std::wstring input;
    std::wstring expected;
};

class ApplicationTitleCases : public testing::TestWithParam<TextCase> {};

TEST_P(ApplicationTitleCases, FromTheExecutableName) {
    EXPECT_EQ(ApplicationTitle(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    , ApplicationTitleCases,
    testing::Values(TextCase{"Program", L"C:\\Tools\\sceneryswitch.exe", L"sceneryswitch"},
                    TextCase{"FirstCapitalKept", L"D:\\SCENERYSWITCH.EXE", L"Sceneryswitch"},
                    TextCase{"OtherCapitalsBecomeSmall", L"C:\\x\\sceneRySwitch.exe",
                             L"sceneryswitch"},
                    TextCase{"UpToTheFirstDot", L"C:\\a.b\\my.tool.exe", L"my"},
                    TextCase{"NoFolder", L"Switch.exe", L"Switch"},
                    TextCase{"NoExtension", L"C:\\x\\fs9Switch", L"fs9switch"},
                    TextCase{"NonLettersKept", L"C:\\x\\2go-Now.exe", L"2go-now"},
                    TextCase{"NoName", L"C:\\x\\.exe", L""}),
    RowName);

} // namespace
