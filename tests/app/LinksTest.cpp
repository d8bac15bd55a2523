/*
 * Drives five controls of the main scene, two through a Button's click and three through a
 * component's OnTap, and reads the recorded trace events to learn which address was opened. One
 * table says how to use each control and what it should open, and a single loop relaunches the app
 * for each row. A row with a key is used twice, first with the fallback address and then with a
 * stored one.
 */
#include <functional>

#include "app/BotonYoutube.h"
#include "app/GameManager.h"
#include "app/LinkAddresses.h"
#include "app/LinkWeb.h"
#include "app/Mirtel.h"
#include "platform/core/Ui.h"
#include "platform/settings/WorldSettings.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ResultOf.h"

using namespace tarvena;
using tarvena::testing::AppFixture;

namespace {

class Links : public AppFixture {};

struct LinkCase {
    const char* what;
    std::function<void(runtime::World&)> use;
    const char* key;  // the setting that moves it; null for an address set in the scene
    std::string opens;
};

void click(runtime::World& w, const char* button) {
    w.find(button)->getComponent<runtime::Button>()->click();
}
// T must be the component type that carries OnTap on the named object, as the lookup goes by type.
template <class T>
void tap(runtime::World& w, const char* object) {
    w.find(object)->getComponent<T>()->OnTap();
}

// Each menu entry and tapped object opens its page and nothing else: the app is as it was when
// the user comes back.
TEST_F(Links, EachOpensItsPageWhichASettingCanMoveAndChangesNothingElse) {
    const LinkCase cases[] = {
        {"BotonFilatelia", [](auto& w) { click(w, "BotonFilatelia"); }, kEnlaceFilatelia.key,
         kEnlaceFilatelia.fallback},
        {"BotonTarvena", [](auto& w) { click(w, "BotonTarvena"); }, kEnlaceTarvena.key,
         kEnlaceTarvena.fallback},
        {"BotonYoutube", [](auto& w) { tap<BotonYoutube>(w, "BotonYoutube"); }, kEnlaceApp.key,
         kEnlaceApp.fallback},
        {"Mirtel", [](auto& w) { tap<Mirtel>(w, "EnlaceVideoMirtel"); }, kEnlaceMirtel.key,
         kEnlaceMirtel.fallback},
        {"LinkWeb", [](auto& w) { tap<LinkWeb>(w, "EnlaceSelloAstronauta"); }, nullptr,
         "https://www.tarvena.example/es/filatelia/sellos/astronauta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings outlive a launch in the data folder, so it is emptied to let each row start
        // from the fallback addresses.
        std::filesystem::remove_all(data);
        launch();
        run(0.1);
        // The menu is opened first, so that a link which closed it would fail the _panelMenu check
        // below.
        liveGameManager(world())->PanelMenu();
        run(0.1);
        const auto before = events.size();
        c.use(world());
        run(0.5);
        ASSERT_EQ(events.size(), before + 1) << "something besides the link happened";
        EXPECT_EQ(events.back().kind, "url");
        EXPECT_EQ(events.back().subject, c.opens);
        EXPECT_EQ(events.back().detail, "");
        EXPECT_TRUE(liveGameManager(world())->_panelMenu) << "the menu is still open";
        EXPECT_EQ(world().sceneName(), "01_PrincipalRA");

        if (!c.key) continue;
        ASSERT_TRUE(succeeded(
            runtime::settings(world()).setString(c.key, "https://elsewhere.example/" + std::string(c.key))));
        // The app is not relaunched after the setting changed, so this passes only if the address
        // is looked up at the time of use.
        c.use(world());
        EXPECT_EQ(events.back().subject, "https://elsewhere.example/" + std::string(c.key));
    }
}

}  // namespace
