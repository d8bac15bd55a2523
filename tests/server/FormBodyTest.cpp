#include <gtest/gtest.h>

#include "server/FormBody.h"

namespace tarvena {
namespace {

TEST(FormBodyTest, DecodesTheFieldsOfAForm) {
    const auto form = parseFormBody("Nombre=%C3%81guila+imperial&mail=&flag&mensaje=a%2Bb%3Dc%26d&&Nombre=2");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->count("Nombre"), 2u);
    EXPECT_EQ(form->find("Nombre")->second, "Águila imperial");  // the first of two
    EXPECT_EQ(form->find("mail")->second, "");
    EXPECT_EQ(form->find("flag")->second, "");
    EXPECT_EQ(form->find("mensaje")->second, "a+b=c&d");
    EXPECT_EQ(form->size(), 5u);
    // Escapes decode to any byte; whether the text is acceptable is for the field's reader to say.
    EXPECT_EQ(parseFormBody("Nombre=%00")->find("Nombre")->second, std::string(1, '\0'));
    EXPECT_TRUE(parseFormBody("")->empty());
}

TEST(FormBodyTest, RefusesABodyThatIsNoForm) {
    for (const char* body : {"Nombre=100%", "Nombre=%zz", "Nombre=%4", "Nombre=a b", "Nombre=\"x\""}) {
        EXPECT_FALSE(parseFormBody(body)) << body;
    }
}

}  // namespace
}  // namespace tarvena
