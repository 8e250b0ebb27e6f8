// Prefixed numbers read exactly as the prefix followed by std::to_string of the number.
#include "platform/core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace ks {
namespace {

TEST(NumberText, ReadsAsThePrefixAndStdToString) {
    const float values[] = {0.0f,         -0.0f,       0.1f,  1.5f,
                            -3.25f,       123456.789f, 1e-7f, std::numeric_limits<float>::max(),
                            std::nanf("")};
    for (float v : values) {
        const std::string expected = "Giảm n = " + std::to_string(v);
        EXPECT_EQ(PrefixedNumber("Giảm n = ", v), expected) << v;
    }
    EXPECT_EQ(PrefixedNumber("", std::numeric_limits<double>::max()),
              std::to_string(std::numeric_limits<double>::max()));
}

}  // namespace
}  // namespace ks
