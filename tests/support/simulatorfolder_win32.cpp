#include "support/simulatorfolder.h"

#include <gtest/gtest.h>

#include "support/fill.h"

SimulatorFolder::SimulatorFolder(const std::wstring& name) : folder(name) {}

SimulatorFolder::~SimulatorFolder() {
    for (const HANDLE handle : held_)
        CloseHandle(handle);
}

void SimulatorFolder::Hold(const std::wstring& path, DWORD share) {
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << "cannot hold the file";
    held_.push_back(handle);
}

std::string SimulatorFolder::Filled(const std::string& message) const {
    return ::Filled(message, {{L"{folder}", folder.Path()}});
}
