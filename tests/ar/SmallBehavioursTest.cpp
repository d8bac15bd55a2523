/*
 * Checks two small components in scenes written inline as JSON: one keeps its object last among
 * its siblings, the other takes a packaged material by name for its renderer. Neither needs a
 * target or a download, so each test launches a few objects of its own and reads the sibling
 * order, or the materials, events and log.
 */
#include "ar/AssingTexture.h"
#include "platform/core/Renderer.h"
#include "tests/ar/ContentWorld.h"

using namespace tarvena;

namespace {

class SmallBehaviours : public tarvena::testing::ContentWorld {};

TEST_F(SmallBehaviours, ReordenarHijoKeepsItsObjectLastAmongItsSiblings) {
    launch(nlohmann::json::parse(R"({"name": "t", "objects": [
        {"id": "panel", "name": "Panel", "children": [
            {"id": "encima", "name": "Encima", "components": [{"type": "ReordenarHijo"}]},
            {"id": "a", "name": "A"}, {"id": "b", "name": "B"}]}]})"));
    auto& encima = object("Encima")->transform();
    // Two siblings: place 300 is out of reach, so it is asked for again every frame and gives the last.
    for (int frame = 0; frame < 3; ++frame) {
        // Encima is declared first, at index 0, yet it must already be at 2 before the loop's
        // first frame, so launch() has moved it once.
        EXPECT_EQ(encima.siblingIndex(), 2);
        w->frame(frameLength);
    }
    w->createObject("Nuevo", &object("Panel")->transform());
    // The new object takes index 3 and Encima stays at 2 until the next frame moves it behind
    // again.
    EXPECT_EQ(encima.siblingIndex(), 2) << "a sibling added behind it";
    w->frame(frameLength);
    EXPECT_EQ(encima.siblingIndex(), 3);
    EXPECT_EQ(object("Panel")->transform().children().back(), &encima);
}

TEST_F(SmallBehaviours, AssingTexturePutsAPackagedMaterialOnTheRendererOrKeepsIt) {
    // All three renderers begin with materiales/antes, so a changed material can be told from an
    // untouched one. With _2mats set, the loaded material goes to secondMat and the renderer keeps
    // its own; an unknown name clears the renderer's material.
    launch(nlohmann::json::parse(R"({"name": "t",
        "resources": {"materials": [{"name": "materiales/burbuja"}, {"name": "materiales/antes"}]},
        "objects": [
          {"id": "uno", "name": "Uno", "components": [{"type": "Renderer", "material": {"resource": "materiales/antes"}},
              {"type": "AssingTexture", "mat": "materiales/burbuja"}]},
          {"id": "dos", "name": "Dos", "components": [{"type": "Renderer", "material": {"resource": "materiales/antes"}},
              {"type": "AssingTexture", "mat": "materiales/burbuja", "_2mats": true}]},
          {"id": "tres", "name": "Tres", "components": [{"type": "Renderer", "material": {"resource": "materiales/antes"}},
              {"type": "AssingTexture", "mat": "materiales/ninguno"}]}]})"));
    EXPECT_EQ(component<runtime::Renderer>("Uno")->material->name, "materiales/burbuja");
    EXPECT_EQ(count("renderer", "Uno", "material=materiales/burbuja"), 1u);

    EXPECT_EQ(component<runtime::Renderer>("Dos")->material->name, "materiales/antes") << "left alone";
    ASSERT_TRUE(component<AssingTexture>("Dos")->secondMat);
    EXPECT_EQ(component<AssingTexture>("Dos")->secondMat->name, "materiales/burbuja");

    EXPECT_FALSE(component<runtime::Renderer>("Tres")->material) << "an unknown name puts no material on it";
    EXPECT_TRUE(logged("No packaged material named \"materiales/ninguno\""));
}

}  // namespace
