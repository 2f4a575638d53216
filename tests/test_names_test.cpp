#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// Every parameterised case is named by its parameter (a name generator in
// its INSTANTIATE_TEST_SUITE_P, usually test::PrintedName()): without one,
// GoogleTest numbers the cases ".../0", ".../1", and a failure names no
// picture size, effect or command line.
TEST(TestNames, ParameterisedCasesAreNamedByTheirParameter) {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(j);
            if (test.value_param() == nullptr) continue;
            const std::string name = test.name();
            const std::string last = name.substr(name.rfind('/') + 1);
            EXPECT_FALSE(std::all_of(last.begin(), last.end(),
                                     [](unsigned char c) { return std::isdigit(c) != 0; }))
                << suite.name() << "." << name << " has no name generator";
        }
    }
}

}  // namespace
