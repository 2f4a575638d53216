#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace zolvik::test {

// A name for a parameterised case from its printed parameter (the PrintTo
// beside its case struct), so that GoogleTest and ctest show
// "Mirrors/MirrorTest.ThreeByTwo/CapovSpec" instead of an index or the
// parameter's raw bytes. Letters and digits stay, a minus sign before a
// number reads "minus", and every other run of characters becomes one '_'.
inline std::string identifierFrom(std::string_view text) {
    std::string name;
    bool gap = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c)) {
            if (gap && !name.empty()) name += '_';
            gap = false;
            name += static_cast<char>(c);
            continue;
        }
        const bool minus = c == '-' && i + 1 < text.size() &&
                           std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
                           (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])));
        if (minus) {
            if (!name.empty()) name += '_';
            name += "minus";
            gap = false;
            continue;
        }
        gap = true;
    }
    return name;
}

// The name generator: INSTANTIATE_TEST_SUITE_P(..., test::PrintedName()).
struct PrintedName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return identifierFrom(::testing::PrintToString(info.param));
    }
};

}  // namespace zolvik::test
