// The built sceneryswitch-cli.exe as a script sees it: started as a child process with its output
// redirected, stdout to a pipe and stderr to a file.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "base/widetext.h"
#include "support/tempfolder.h"
#include "version.h"

namespace {

// A built program's path as CMake passes it; a Unix path is reached through Wine's drive Z:.
std::wstring BuiltPath(const char* built) {
    std::wstring path = FromUtf8(built);
    if (path.starts_with(L"/"))
        path = L"Z:" + path;
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

std::wstring ProgramPath() {
    return BuiltPath(SCENERYSWITCH_CLI_PATH);
}

struct ProgramRun {
    DWORD exitCode = 0;
    std::string out; // the bytes written, as they reach a pipe
    std::string err; // the bytes written, as they reach a file
};

ProgramRun RunProgram(const std::vector<std::wstring>& arguments) {
    std::wstring commandLine = L"\"" + ProgramPath() + L"\"";
    for (const std::wstring& argument : arguments)
        commandLine += L" \"" + argument + L"\"";

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead = nullptr;
    HANDLE outWrite = nullptr;
    EXPECT_TRUE(CreatePipe(&outRead, &outWrite, &inherit, 0));
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    TempFolder scratch(L"sceneryswitch-stderr");
    const std::wstring errPath = scratch / L"stderr.txt";
    const HANDLE errFile = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                       CREATE_ALWAYS, 0, nullptr);
    const HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherit, OPEN_EXISTING, 0, nullptr);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = outWrite;
    startup.hStdError = errFile;
    PROCESS_INFORMATION process{};
    ProgramRun run;
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    EXPECT_TRUE(started) << "cannot start " << ToUtf8(ProgramPath());
    CloseHandle(outWrite);
    CloseHandle(errFile);
    CloseHandle(input);
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(outRead, buffer, sizeof buffer, &got, nullptr) && got > 0)
            run.out.append(buffer, got);
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(outRead);
    run.err = ReadFileBytes(errPath);
    return run;
}

const std::string kLibrary = "[Area.001]\r\nTitle=One\r\nLocal=Scenery\\One\r\nLayer=1\r\n";

struct ExitCase {
    const char* name;
    std::vector<std::wstring> arguments; // "{sim}" stands for the simulator folder
    DWORD exitCode;
    std::string out; // the start of stdout
    std::string err; // the whole of stderr
};

TEST(Program, ExitCodesAndStreamsAsAScriptSeesThem) {
    TempFolder sim(L"sceneryswitch-process");
    WriteFileBytes(sim / L"scenery.cfg", kLibrary);
    WriteFileBytes(sim / L"One.cbi", kLibrary);
    const ExitCase cases[] = {
        {"list", {L"--folder", L"{sim}", L"list"}, 0, "* One.cbi\r\n", ""},
        {"help", {L"--help"}, 0, "Usage: sceneryswitch-cli [--folder DIR]", ""},
        {"check finds a missing folder",
         {L"check", L"--folder", L"{sim}"},
         1,
         "[Area.001] \"One\": Local=Scenery\\One does not exist\r\n1 area, 1 problem\r\n",
         ""},
        {"usage error",
         {L"lists"},
         2,
         "",
         "sceneryswitch-cli: unknown command lists\r\n"
         "Usage: sceneryswitch-cli [--folder DIR] [--force] COMMAND [LIBRARY]\r\n"
         "Try 'sceneryswitch-cli --help' for more.\r\n"},
        {"failure",
         {L"--folder", L"{sim}", L"restore"},
         3,
         "",
         "sceneryswitch-cli: Cannot open file " + ToUtf8(sim.Path()) +
             "\\scenery.old: there is no backup to restore; a switch makes one.\r\n"},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> arguments;
        for (const std::wstring& argument : c.arguments)
            arguments.push_back(argument == L"{sim}" ? sim.Path() : argument);
        const ProgramRun run = RunProgram(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
        if (c.out.empty()) {
            EXPECT_EQ(run.out, "");
        }
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(Program, RedirectedOutputIsUtf8WithoutAByteOrderMark) {
    // Greek, Cyrillic and Japanese: no one ANSI code page holds them all.
    TempFolder sim(L"sceneryswitch-\u0416\u65e5\u672c");
    WriteFileBytes(sim / L"scenery.cfg", kLibrary);
    WriteFileBytes(sim / L"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1.cbi", kLibrary);

    const ProgramRun list = RunProgram({L"--folder", sim.Path(), L"list"});
    EXPECT_EQ(list.exitCode, 0u);
    EXPECT_EQ(list.out, "* \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1.cbi\r\n");

    const ProgramRun restore = RunProgram({L"--folder", sim.Path(), L"restore"});
    EXPECT_EQ(restore.exitCode, 3u);
    EXPECT_EQ(restore.err,
              "sceneryswitch-cli: Cannot open file " + ToUtf8(sim.Path()) +
                  "\\scenery.old: there is no backup to restore; a switch makes one.\r\n");
    EXPECT_NE(restore.err.find("\xD0\x96\xE6\x97\xA5\xE6\x9C\xAC"), std::string::npos);
}

// install --start starts the simulator in its folder and does not wait for it: here a stand-in
// that writes fs9-ran.txt there, with the folder it was started in.
TEST(Program, InstallStartsTheSimulatorInItsFolder) {
    TempFolder sim(L"sceneryswitch-start");
    const std::string two = "[Area.001]\r\nTitle=Two\r\nLocal=Scenery\\Two\r\nLayer=1\r\n";
    WriteFileBytes(sim / L"scenery.cfg", kLibrary);
    WriteFileBytes(sim / L"One.cbi", kLibrary);
    WriteFileBytes(sim / L"Two.cbi", two);
    ASSERT_TRUE(CopyFileW(BuiltPath(STANDIN_FS9_PATH).c_str(), (sim / L"fs9.exe").c_str(), TRUE));

    const ProgramRun run = RunProgram({L"--folder", sim.Path(), L"install", L"Two", L"--start"});
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.out, "Installed Two.cbi as scenery.cfg, original file saved as scenery.old\r\n"
                       "Started " +
                           ToUtf8(sim / L"fs9.exe") + "\r\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFileBytes(sim / L"scenery.cfg"), two);

    // The stand-in runs on its own; give it time to start under a busy Wine.
    const std::wstring ran = sim / L"fs9-ran.txt";
    for (int tries = 0; tries < 300 && GetFileAttributesW(ran.c_str()) == INVALID_FILE_ATTRIBUTES;
         ++tries)
        Sleep(100);
    EXPECT_EQ(ReadFileBytes(ran), ToUtf8(sim.Path()));
}

// The version resource Explorer shows, and no manifest: like the simulator, which has none, the
// program then sees the same scenery.cfg under Program Files as the simulator.
TEST(Program, CarriesItsVersionAndNoManifest) {
    const std::wstring path = ProgramPath();
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_NE(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    const auto value = [&](const wchar_t* name) {
        void* text = nullptr;
        UINT length = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!VerQueryValueW(info.data(), key.c_str(), &text, &length) || length == 0)
            return std::wstring();
        return std::wstring(static_cast<const wchar_t*>(text));
    };
    EXPECT_EQ(value(L"FileDescription"), L"Switches the FS9 scenery library from the command line");
    EXPECT_EQ(value(L"OriginalFilename"), L"sceneryswitch-cli.exe");
    EXPECT_EQ(value(L"ProductName"), L"sceneryswitch");
    EXPECT_EQ(value(L"ProductVersion"), FromUtf8(SCENERYSWITCH_VERSION_TEXT));
    EXPECT_EQ(value(L"LegalCopyright"),
              L"Copyright (C) 2026 the sceneryswitch authors. MIT licence.");

    const HMODULE program = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)), nullptr)
        << "a manifest would decide the program's view of Program Files";
    FreeLibrary(program);
}

} // namespace
