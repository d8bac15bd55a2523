#pragma once
#include <fmt/format.h>

#include "collection/SelloPerdido.h"
#include "collection/TevrinMagdalena.h"
#include "platform/bundle/BundlePacker.h"
#include "platform/core/Collider.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneLibrary.h"
#include "platform/core/Tap.h"
#include "tests/ar/ContentWorld.h"
#include "tests/support/ResultOf.h"

namespace tarvena::testing {

inline std::string lostStamp(int n) {
    return fmt::format("SelloPerdido{:02d}", n);
}

// The Magdalena stamp with its downloading hunt, answered from memory with the shipped bundle
// (or a variant of its source).
class MagdalenaWorld : public ContentWorld {
protected:
    void launchHunt() {
        launch(magdalenaScene());
        answer(shippedBundle("magdalena"));
    }
    void answer(const std::vector<std::uint8_t>& bytes) {
        memory->answer(bundleUrl("magdalena.bundle"),
                       runtime::MemoryTransport::ok(
                           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    // The shipped bundle's source, for variants of the content.
    static nlohmann::json bundleSource() {
        return valueOf(
            runtime::readJsonFile(std::filesystem::path(TARVENA_SOURCE_DIR) / "content" / "magdalena.json"));
    }
    static std::vector<std::uint8_t> pack(const nlohmann::json& source) {
        return valueOf(runtime::packBundle(source, std::filesystem::path(TARVENA_BINARY_DIR) / "models",
                                           std::filesystem::path(TARVENA_SOURCE_DIR) / "assets"));
    }

    TevrinMagdalena& hunt() { return *component<TevrinMagdalena>("ImageTarget_Magdalena"); }
    void found() { report("Magdalena", runtime::TargetStatus::Tracked); }
    void lost() { report("Magdalena", runtime::TargetStatus::NoPose); }
    // Frames until the download has landed, and one more: the content's behaviours start in
    // the frame after their creation, before that frame's taps.
    void runUntilCreated() {
        run(0.2);
        w->frame(frameLength);
    }
    // A tap reaches an object through its enabled collider, as the user's does.
    void tap(const std::string& name) {
        auto* o = world().find(name);
        ASSERT_TRUE(o) << "no active " << name;
        runtime::tap(*o);
    }
    void click(const std::string& name) {
        auto* b = component<runtime::Button>(name);
        ASSERT_TRUE(b) << "no button " << name;
        b->click();
    }
    bool shown(const std::string& name) {
        auto* o = object(name);
        return o && o->activeInHierarchy();
    }
    bool open(const std::string& panel) {
        auto* a = component<runtime::Animator>(panel);
        return a && a->getBool("Abierto");
    }
    // Log lines that end with `tail`.
    std::size_t loggedTimes(const std::string& tail) const {
        std::size_t n = 0;
        for (auto& l : w->log().lines()) n += l.ends_with(tail);
        return n;
    }

    // The main AR scene as shipped, in either build.
    static nlohmann::json mainScene(bool offline = false) {
        return valueOf(runtime::readSceneFile(
            std::filesystem::path(TARVENA_SOURCE_DIR) / "scenes" /
            (offline ? "01_PrincipalRA.offline.scene.json" : "01_PrincipalRA.scene.json")));
    }
    static nlohmann::json magdalenaScene() { return mainScene(); }
    // The top-level object of that name in a scene description.
    static nlohmann::json& topObject(nlohmann::json& scene, const std::string& name) {
        for (auto& o : scene["objects"])
            if (o.value("name", "") == name) return o;
        throw std::runtime_error("no object " + name);
    }
};

}  // namespace tarvena::testing
