/*
 * Tests the form encoder from a table: a single parameterised test encodes an ordered list of
 * fields and compares the result with the exact body expected. The rows cover an empty form, an
 * empty value, field order, reserved characters and UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include "platform/web/FormEncoding.h"

namespace runtime {
namespace {

struct FormCase {
    std::vector<FormField> fields;
    std::string body;
};

class FormEncodingTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormEncodingTest, EncodesFieldsInOrderWithEverythingButUnreservedEscaped) {
    EXPECT_EQ(encodeForm(GetParam().fields), GetParam().body);
}

// A literal plus must be escaped, since form decoders read a bare + as a space: "a b+c" gives
// a%20b%2Bc.
INSTANTIATE_TEST_SUITE_P(Cases, FormEncodingTest,
                         ::testing::Values(FormCase{{}, ""}, FormCase{{{"Nombre", ""}}, "Nombre="},
                                           FormCase{{{"b", "2"}, {"a", "1"}}, "b=2&a=1"},
                                           FormCase{{{"q", "a b+c"}}, "q=a%20b%2Bc"},
                                           FormCase{{{"q", "\"x\" 100% -- y; z=1&w"}},
                                                    "q=%22x%22%20100%25%20--%20y%3B%20z%3D1%26w"},
                                           FormCase{{{"nombre", "Peña"}}, "nombre=Pe%C3%B1a"},
                                           FormCase{{{"k", "AZaz09-._~"}}, "k=AZaz09-._~"},
                                           FormCase{{{"l\xC3\xADnea", "a\nb"}}, "l%C3%ADnea=a%0Ab"}));

}  // namespace
}  // namespace runtime
