#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace dw {
namespace {

// A failing parameterised case must say which case it is: a name like ".../3" and a parameter
// printed as "24-byte object <00-00 00-40 ...>" say nothing. Every suite names its cases and
// prints its parameter.
TEST(TestNamesTest, EveryParameterisedCaseHasAReadableNameAndParameter) {
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < tests.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *tests.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(t);
            if (!test.value_param()) continue;
            const std::string name = std::string(suite.name()) + "." + test.name();
            const std::string caseName = name.substr(name.rfind('/') + 1);
            EXPECT_FALSE(!caseName.empty() && std::isdigit(static_cast<unsigned char>(caseName[0])) &&
                         caseName.find_first_not_of("0123456789") == std::string::npos)
                << name << ": give the suite a name generator";
            EXPECT_EQ(std::string(test.value_param()).find("-byte object"), std::string::npos)
                << name << ": give the parameter a PrintTo";
        }
    }
}

}  // namespace
}  // namespace dw
