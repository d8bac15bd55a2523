/*
 * Feeds crafted search replies and pictures to the catalogue's search scene and checks the rows,
 * their badges and pictures, and the panel a row opens. A reply becomes one row a record, each row
 * then downloads its picture, and a press makes the panel download the same address again before
 * it opens. These steps take place over several frames, so the tests run a few frames between them
 * and hold the answers in memory where the order matters. Failed pictures must leave the rest of
 * the search working and say why in the log.
 */
#include <gtest/gtest.h>

#include "catalogue/ControlPanelSello.h"
#include "platform/core/Sprite.h"
#include "platform/image/JpegEncoder.h"
#include "tests/catalogue/SearchScene.h"
#include "tests/image/CraftedPictures.h"

namespace tarvena {
namespace {

using testing::SearchScene;

// Builds one record of six fields parted by semicolons: name, theme, a fixed third field, picture
// address, description and tariff code. The arguments are not escaped, so a semicolon in one would
// shift the fields after it. The 1 that the tests put before the records is not their number:
// replies with two and with 250 records start with it too.
std::string record(const std::string& nombre, const std::string& link, const std::string& tarifa = "A") {
    return nombre + ";Tema " + nombre + ";2019;" + link + ";Sobre " + nombre + ";" + tarifa;
}

// The picture is on the row's first child, so reordering the children of the row template breaks
// this lookup.
const runtime::Image& rowPicture(RellenarResultados& row) {
    return *row.object().child(0)->getComponent<runtime::Image>();
}
// An image without a sprite gives "(none)", so a failed comparison shows which of the two it was.
std::string spriteName(const runtime::Image& image) {
    return image.sprite() ? image.sprite()->name : "(none)";
}
std::string badge(RellenarResultados& row) {
    return spriteName(*row.tarifaSello->getComponent<runtime::Image>());
}

struct TariffCase {
    std::string code;
    std::string sprite;
};

class Tariff : public ::testing::TestWithParam<TariffCase> {};

// The code ends the reply here, with no semicolon after it, so the empty code leaves a reply that
// ends in the separator before it.
TEST_P(Tariff, ShowsItsBadgeOrKeepsTheTemplates) {
    SearchScene s;
    s.reply = "1;" + record("Faro", "http://fotos.test/f.png", GetParam().code);
    s.app.frames(3);
    ASSERT_EQ(s.rows().size(), 1u);
    EXPECT_EQ(badge(s.row(0)), GetParam().sprite);
    // The row keeps the code as received, even one that has no badge of its own.
    EXPECT_EQ(s.row(0).tarifaS, GetParam().code);
}

// Z gets the same badge as C, while the lower-case a, the empty code and "A " with its trailing
// space keep the template's badge: the code is compared exactly, without trimming or folding case.
INSTANTIATE_TEST_SUITE_P(Codes, Tariff,
                         ::testing::Values(TariffCase{"A", "ui/tarifa_a"}, TariffCase{"A2", "ui/tarifa_a2"},
                                           TariffCase{"B", "ui/tarifa_b"}, TariffCase{"C", "ui/tarifa_c"},
                                           TariffCase{"Z", "ui/tarifa_c"}, TariffCase{"a", "ui/tarifa_sin"},
                                           TariffCase{"", "ui/tarifa_sin"},
                                           TariffCase{"A ", "ui/tarifa_sin"}));

TEST(RellenarResultados, ARowShowsItsDownloadedPictureAsADxt1Sprite) {
    SearchScene s;
    s.pictures["http://fotos.test/faro.jpg"] =
        runtime::JpegEncoder::encode(runtime::test::gradientPicture(30, 18));
    s.reply = "1;" + record("Faro", "http://fotos.test/faro.jpg") + ";";
    s.app.frames(4);
    ASSERT_EQ(s.rows().size(), 1u);
    auto sprite = rowPicture(s.row(0)).sprite();
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->texture->format, runtime::TextureFormat::DXT1);
    EXPECT_EQ(sprite->texture->width, 30);
    EXPECT_EQ(sprite->texture->height, 18);
    // DXT1 takes 8 bytes a block and a partly filled block counts whole: 30 / 4 rounds up to 8 and
    // 18 / 4 to 5, which gives 320 bytes.
    EXPECT_EQ(sprite->texture->data.size(), 8u * 8u * 5u);  // 8 x 5 blocks of 4x4
    // The sprite's rectangle keeps the picture's own size and not the 32 x 20 that the blocks
    // cover.
    EXPECT_EQ(sprite->rect.width, 30.f);
    EXPECT_EQ(sprite->rect.height, 18.f);
    EXPECT_EQ(sprite->pivotX, 0.5f);
    EXPECT_EQ(sprite->pivotY, 0.5f);
    EXPECT_EQ(sprite->pixelsPerUnit, 100.f);
}

TEST(RellenarResultados, RowsOfPictureBombsAreRefusedOneLineEachAndHoldNoMemory) {
    SearchScene s;
    // Each picture is a few hundred bytes that claim 8192 x 8192 pixels.
    s.defaultPicture = runtime::test::withPngSides(SearchScene::png(4, 4), 8192, 8192);
    s.reply = "1";
    // Every row gets an address of its own, and all of them are answered with the default picture.
    // 8192 x 8192 is 67108864 pixels, sixteen times the limit named in the log line.
    for (int i = 0; i < 250; ++i)
        s.reply.append(";").append(record(std::string("Sello").append(std::to_string(i)),
                                          std::string("http://fotos.test/").append(std::to_string(i))));
    s.reply += ";";
    // The host is sent a few downloads at a time: the rows' pictures come in over some frames.
    s.app.frames(80);
    ASSERT_EQ(s.rows().size(), 250u);
    std::size_t refused = 0;
    for (const auto& line : s.app.log())
        refused += line.find("over the 4194304-pixel limit") != std::string::npos;
    EXPECT_EQ(refused, 250u);
    // A refused picture must give back whatever it had reserved, or the sum over many rows would
    // use up the shared allowance.
    EXPECT_EQ(s.app.world.pictureMemory()->held(), 0u);
}

TEST(RellenarResultados, ALargePictureIsKeptAtTheSizeItIsShownAt) {
    SearchScene s;
    // 2400 x 1600 is 3840000 pixels, below the 4194304 limit, so this picture is decoded and then
    // made smaller instead of being refused.
    s.pictures["http://fotos.test/grande.jpg"] =
        runtime::JpegEncoder::encode(runtime::test::gradientPicture(2400, 1600));
    s.reply = "1;" + record("Faro", "http://fotos.test/grande.jpg") + ";";
    s.app.frames(4);
    ASSERT_EQ(s.rows().size(), 1u);
    auto sprite = rowPicture(s.row(0)).sprite();
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->texture->width, PictureSprite::kShownSide);
    // The sides keep their 3:2 ratio, so the height is two thirds of the shown width in whole
    // pixels.
    EXPECT_EQ(sprite->texture->height, 341);
    // Only the compressed pixels of the small texture remain counted; the full-size decoding has
    // been given back.
    EXPECT_EQ(s.app.world.pictureMemory()->held(), sprite->texture->data.size());
}

TEST(RellenarResultados, PictureAddressesAreRequestedExactlyAsTheRecordHoldsThem) {
    SearchScene s;
    // A relative address, an empty one, and one with both a plain space and an escaped one: no
    // base is put in front, nothing is escaped again, and even the empty address is requested.
    s.reply = "1;" + record("Uno", "imagenes/uno.png") + ";" + record("Dos", "") + ";" +
              record("Tres", "http://fotos.test/a b%20c.png") + ";";
    s.app.frames(4);
    std::vector<std::string> gets;
    // The search is not sent with GET, so this leaves just the picture requests, in the order of
    // the rows.
    for (auto& r : s.app.memory->received())
        if (r.method == "GET") gets.push_back(r.url);
    EXPECT_EQ(gets, (std::vector<std::string>{"imagenes/uno.png", "", "http://fotos.test/a b%20c.png"}));
}

struct BadPicture {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

class BadPictures : public ::testing::TestWithParam<BadPicture> {};

// The row (and the panel) show no picture and say why in one line; the search goes on.
TEST_P(BadPictures, LeaveTheRowWithoutPictureAndLogIt) {
    SearchScene s;
    s.pictures["http://fotos.test/mala"] = GetParam().bytes;
    s.reply = "1;" + record("Faro", "http://fotos.test/mala") + ";" +
              record("Puente", "http://fotos.test/ok") + ";";
    s.app.frames(4);
    ASSERT_EQ(s.rows().size(), 2u);
    EXPECT_EQ(rowPicture(s.row(0)).sprite(), nullptr);
    EXPECT_NE(rowPicture(s.row(1)).sprite(), nullptr);
    // One line comes from elsewhere in the search and the second is the refusal. The good picture
    // of the second row adds none.
    ASSERT_EQ(s.app.log().size(), 2u);
    EXPECT_TRUE(s.app.log()[1].starts_with("No se puede mostrar la imagen http://fotos.test/mala: "))
        << s.app.log()[1];

    // Both rows bear this name and the lookup takes the first, the one with the bad picture.
    s.app.component<runtime::Button>("FilaSello(Clone)").click();
    s.app.frames(3);
    EXPECT_EQ(s.app.component<runtime::Image>("Imagen Sello").sprite(), nullptr);
    // A picture that fails does not keep the panel from opening with the row's texts.
    EXPECT_TRUE(s.app.component<runtime::Animator>("PanelSelloIndividual").getBool("Abierto"));
}

TEST(RellenarResultados, APictureThatCannotBeDownloadedIsLoggedOnceWithTheReason) {
    SearchScene s;
    s.missingPictures.insert("http://fotos.test/falta.jpg");
    s.reply = "1;" + record("Faro", "http://fotos.test/falta.jpg") + ";";
    s.app.frames(4);
    ASSERT_EQ(s.rows().size(), 1u);
    EXPECT_EQ(rowPicture(s.row(0)).sprite(), nullptr);
    // Collects only the lines about this picture, so the comparison proves there is exactly one,
    // whatever else was logged.
    std::vector<std::string> about;
    for (const auto& line : s.app.log())
        if (line.find("falta.jpg") != std::string::npos) about.push_back(line);
    EXPECT_EQ(about, (std::vector<std::string>{
                         "No se puede mostrar la imagen http://fotos.test/falta.jpg: 404 Not Found"}));
}

// Keeps the first half of the bytes: the format's signature survives, so the picture is recognised
// and fails only once its data runs out.
std::vector<std::uint8_t> truncated(std::vector<std::uint8_t> bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// The five cases range from no bytes at all to a valid small PNG whose header claims 65535 x
// 65535, or 4294836225 pixels, more than a signed 32-bit number holds. The names become part of
// the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pictures, BadPictures,
    ::testing::Values(
        BadPicture{"Empty", {}}, BadPicture{"Text", {'<', 'h', 't', 'm', 'l', '>'}},
        BadPicture{"TruncatedPng", truncated(SearchScene::png(40, 40))},
        BadPicture{"TruncatedJpeg",
                   truncated(runtime::JpegEncoder::encode(runtime::test::noisePicture(40, 40)))},
        BadPicture{"Claims65535Square", runtime::test::withPngSides(SearchScene::png(4, 4), 65535, 65535)}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RellenarResultados, APressOpensThePanelWithTheRowsStampAfterItsOwnDownload) {
    SearchScene s;
    s.pictures["http://fotos.test/faro.png"] = SearchScene::png(12, 12);
    s.reply = "1;" + record("Faro", "http://fotos.test/faro.png") + ";";
    s.app.frames(4);
    // Held only now, when the row's picture has already arrived, so the one answer released below
    // must be the panel's own.
    s.app.memory->holdAnswers(true);
    s.app.component<runtime::Button>("FilaSello(Clone)").click();
    s.app.frames(3);
    auto& panel = s.app.component<runtime::Animator>("PanelSelloIndividual");
    EXPECT_FALSE(panel.getBool("Abierto"));  // waiting for the panel's own download
    EXPECT_EQ(s.app.memory->release(), 1u);
    s.app.frames(2);
    EXPECT_TRUE(panel.getBool("Abierto"));
    EXPECT_EQ(s.app.component<runtime::Text>("Texto Nombre").text(), "Faro");
    EXPECT_EQ(s.app.component<runtime::Text>("Texto Descripcion").text(), "Sobre Faro");
    EXPECT_EQ(s.app.component<runtime::Text>("Texto Tema").text(), "Tema Faro");
    // A downloaded sprite bears its address as its name, which shows which download filled the
    // image.
    EXPECT_EQ(spriteName(s.app.component<runtime::Image>("Imagen Sello")), "http://fotos.test/faro.png");

    s.app.component<runtime::Button>("BotonCerrarPanel").click();
    // Closing acts at once, with no frame in between.
    EXPECT_FALSE(panel.getBool("Abierto"));
}

TEST(RellenarResultados, ARowPressedBeforeItsPictureArrivedStillOpensThePanel) {
    SearchScene s;
    s.reply = "1;" + record("Faro", "http://fotos.test/faro.png") + ";";
    s.app.frames(1);  // the search is sent
    // Set after the search has gone out and before the row exists, so that the row's picture is
    // held but the search is not.
    s.app.memory->holdAnswers(true);
    s.app.frames(1);  // the row is made, its picture download held
    ASSERT_EQ(s.rows().size(), 1u);
    // Until its download lands, the row shows the picture of its template.
    ASSERT_EQ(rowPicture(s.row(0)).sprite()->name, "ui/sello_sin_imagen");
    s.app.component<runtime::Button>("FilaSello(Clone)").click();
    s.app.frames(1);
    s.app.memory->release();  // the row's download and the panel's, in that order
    s.app.frames(2);
    EXPECT_TRUE(s.app.component<runtime::Animator>("PanelSelloIndividual").getBool("Abierto"));
    EXPECT_EQ(rowPicture(s.row(0)).sprite()->name, "http://fotos.test/faro.png");
}

TEST(RellenarResultados, ASecondRowRefillsTheOpenPanel) {
    SearchScene s;
    s.reply =
        "1;" + record("Faro", "http://fotos.test/1") + ";" + record("Puente", "http://fotos.test/2") + ";";
    s.app.frames(4);
    // Called on the row itself because both rows share one object name, and a lookup by name would
    // reach only the first.
    s.row(0).MostrarPanelSello();
    s.app.frames(3);
    // The panel is still open from the first row; no close is needed before it is filled again.
    s.row(1).MostrarPanelSello();
    s.app.frames(3);
    EXPECT_EQ(s.app.component<runtime::Text>("Texto Nombre").text(), "Puente");
    EXPECT_EQ(spriteName(s.app.component<runtime::Image>("Imagen Sello")), "http://fotos.test/2");
}

TEST(ControlPanelSello, OpensAndClosesItsOwnPanel) {
    SearchScene s;
    // One frame lets the scene's components start before they are used.
    s.app.frames(1);
    auto& control = s.app.component<ControlPanelSello>("PanelSelloIndividual");
    auto& panel = s.app.component<runtime::Animator>("PanelSelloIndividual");
    control.Mostrar();
    EXPECT_TRUE(panel.getBool("Abierto"));
    control.Ocultar();
    EXPECT_FALSE(panel.getBool("Abierto"));
}

}  // namespace
}  // namespace tarvena
