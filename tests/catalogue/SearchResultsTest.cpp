#include <gtest/gtest.h>

#include <string>

#include "catalogue/SearchResults.h"

namespace tarvena {
namespace {

// A stamp's texts point into the reply it came in: they must stay whole while more replies come,
// a reply short enough to live inside its string object among them.
TEST(SearchResults, KeepsEveryReplysTextsUntilCleared) {
    SearchResults results;
    EXPECT_EQ(results.add("1;a;b;c;d;e;f").shown, 1u);
    std::string many = "3";
    for (int i = 0; i < 200; ++i)
        many += ";Sello " + std::to_string(i) + ";Tema;1990;http://x/p.png;Texto largo;A";
    EXPECT_EQ(results.add(many).shown, 200u);
    EXPECT_EQ(results.add("2;g;h;i;j;k;l;").shown, 1u);

    ASSERT_EQ(results.size(), 202u);
    EXPECT_EQ(results[0], (Sello{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(results[1].nombre, "Sello 0");
    EXPECT_EQ(results[200].descripcion, "Texto largo");
    EXPECT_EQ(results.at(201), (Sello{"g", "h", "i", "j", "k", "l"}));

    results.clear();
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(results.add("1;m;n;o;p;q;r").shown, 1u);
    EXPECT_EQ(results[0].tarifa, "r");
}

TEST(SearchResults, ReadsNoMoreThanItsLimitOfAReplyAndCountsTheRest) {
    SearchResults results;
    const auto added = results.add("1;a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p;q;r;s", 2);
    EXPECT_EQ(added.shown, 2u);
    EXPECT_EQ(added.leftOut, 1u);
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].nombre, "g");
}

}  // namespace
}  // namespace tarvena
