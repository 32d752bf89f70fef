#pragma once

#include <functional>
#include <string>

#include "base/error.h"

// The message of the Error that `action` raises, or "" when it raises none.
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}
