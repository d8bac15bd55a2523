// Text from outside (search replies fill the rows, users type into fields) is laid out and drawn:
// any bytes, as a wrapped or a single-line text or a private field, must give a bounded list whose
// every rectangle lies in the text's box and whose indices stay inside its vertices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Renderer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Ui.h"
#include "platform/core/UiRect.h"
#include "platform/core/World.h"
#include "platform/ui/BoundedText.h"
#include "platform/ui/UiDrawListBuilder.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

struct Screen {
    runtime::World world;
    runtime::Text* text = nullptr;
    runtime::InputField* field = nullptr;
    std::unique_ptr<runtime::ui::UiDrawListBuilder> ui;

    Screen() {
        auto* canvas = world.createObject("UI");
        canvas->addComponent<runtime::Canvas>();
        auto place = [&](const char* name, float y) {
            auto* o = world.createObject(name, &canvas->transform());
            auto* r = o->addComponent<runtime::UiRect>();
            r->anchorMin = r->anchorMax = r->pivot = {0.f, 0.f};
            r->position = {40.f, y};
            r->size = {300.f, 100.f};
            return o;
        };
        text = place("Texto", 40)->addComponent<runtime::Text>();
        field = place("Campo", 400)->addComponent<runtime::InputField>();
        auto made = runtime::ui::UiDrawListBuilder::create();
        check(static_cast<bool>(made));
        ui = std::move(*made);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Screen screen;
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    screen.text->style.wrap = flags & 1;
    screen.text->style.alignment = {(flags >> 1 & 3) / 2.f, (flags >> 3 & 3) / 2.f};
    screen.text->style.fontSize = 8.f + static_cast<float>(flags >> 5) * 20.f;
    screen.text->setText(text);
    screen.field->privateText = flags & 2;
    screen.field->setText(text);

    runtime::render::DrawList2D list;
    screen.ui->paint(screen.world, 720, 1280, list);
    check(list.vertices.size() <= 2 * 4 * runtime::ui::BoundedText::kMaxCodePoints + 16);
    for (std::uint32_t i : list.indices) check(i < list.vertices.size());
    for (const auto& c : list.commands) {
        check(c.firstIndex + c.indexCount <= list.indices.size());
        // Each text is cut to its box: (40, 40) and (40, 400), 300 by 100, at one pixel a unit.
        check(c.clip.width > 0 && c.clip.x >= 40 && c.clip.x + c.clip.width <= 340);
        check((c.clip.y >= 40 && c.clip.y + c.clip.height <= 140) ||
              (c.clip.y >= 400 && c.clip.y + c.clip.height <= 500));
    }
    return 0;
}
