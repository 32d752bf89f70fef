#pragma once

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// Tables of named rows: a row with a `name` prints as that name in GoogleTest's messages, and
// RowName names each parameterised case after its row:
//
//     INSTANTIATE_TEST_SUITE_P(, Suite, testing::ValuesIn(kRows), RowName);

template <class Row>
concept NamedRow = requires(const Row& row) {
    { row.name } -> std::convertible_to<std::string_view>;
};

// In the unnamed namespace of the test file that includes it, where the test files declare their
// rows, so that argument-dependent lookup finds it for them.
namespace {

template <NamedRow Row> void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

} // namespace

struct RowNameGenerator {
    template <NamedRow Row> std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return std::string(info.param.name);
    }
};
inline constexpr RowNameGenerator RowName{};
