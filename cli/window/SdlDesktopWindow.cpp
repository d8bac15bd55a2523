#include <SDL2/SDL.h>

#include <algorithm>

#include "cli/DesktopWindow.h"

namespace tarvena {
namespace {

// Drawn by SDL's own software renderer: the picture is drawn with GL by the app's renderer
// already, and a second GL context on the same thread is one the system's GL dispatch refuses
// while the renderer's is current.
class SdlDesktopWindow final : public DesktopWindow {
public:
    ~SdlDesktopWindow() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    runtime::Result<void> open(int width, int height, const std::string& title) override {
        // Its window surface too is kept off GL (SDL would otherwise draw it through a GL context).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return failure();
        started_ = true;
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                   height, SDL_WINDOW_RESIZABLE);
        if (!window_) return failure();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return failure();
        // The picture keeps its aspect in any window, bars around it; clicks come in its pixels.
        SDL_RenderSetLogicalSize(renderer_, width, height);
        width_ = width;
        height_ = height;
        SDL_StartTextInput();
        return {};
    }

    void show(const runtime::Picture& picture) override {
        if (!picture.wellFormed()) return;
        if (!texture_ || picture.width != textureWidth_ || picture.height != textureHeight_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                         picture.width, picture.height);
            textureWidth_ = picture.width;
            textureHeight_ = picture.height;
            if (picture.width != width_ || picture.height != height_) {
                // The scene turned: the window takes the picture's new shape.
                width_ = picture.width;
                height_ = picture.height;
                SDL_RenderSetLogicalSize(renderer_, width_, height_);
                SDL_SetWindowSize(window_, width_, height_);
            }
        }
        if (!texture_) return;
        SDL_UpdateTexture(texture_, nullptr, picture.rgba.data(), picture.width * 4);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    std::vector<WindowEvent> events() override {
        std::vector<WindowEvent> out;
        for (SDL_Event e; SDL_PollEvent(&e);) {
            switch (e.type) {
                case SDL_QUIT:
                    out.push_back({.kind = WindowEvent::Kind::Close});
                    break;
                case SDL_KEYDOWN: {
                    const auto k = e.key.keysym.sym;
                    const auto key = k == SDLK_ESCAPE                         ? WindowEvent::Key::Escape
                                     : k == SDLK_SPACE                        ? WindowEvent::Key::Space
                                     : k == SDLK_F12                          ? WindowEvent::Key::Screenshot
                                     : k == SDLK_BACKSPACE                    ? WindowEvent::Key::Backspace
                                     : k == SDLK_RETURN || k == SDLK_KP_ENTER ? WindowEvent::Key::Enter
                                                                              : WindowEvent::Key::Other;
                    // A held key repeats only where repeating means something: rubbing text out.
                    if (key != WindowEvent::Key::Other &&
                        (!e.key.repeat || key == WindowEvent::Key::Backspace))
                        out.push_back({.kind = WindowEvent::Kind::Key, .key = key});
                    break;
                }
                case SDL_TEXTINPUT:
                    out.push_back({.kind = WindowEvent::Kind::Text, .text = e.text.text});
                    break;
                case SDL_MOUSEWHEEL: {
                    // Where the pointer is, from the event itself (a wheel turned before the pointer
                    // ever moved has a place too), which SDL gives in the window's pixels.
                    float x = -1, y = -1;
                    SDL_RenderWindowToLogical(renderer_, e.wheel.mouseX, e.wheel.mouseY, &x, &y);
                    const bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
                    const int turn = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                    out.push_back({.kind = WindowEvent::Kind::Scroll,
                                   .x = inside ? static_cast<double>(x) : -1.0,
                                   .y = inside ? static_cast<double>(y) : -1.0,
                                   .turn = static_cast<double>(turn)});
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.x >= 0 && e.button.y >= 0 &&
                        e.button.x < width_ && e.button.y < height_)
                        out.push_back({.kind = WindowEvent::Kind::Click,
                                       .x = static_cast<double>(e.button.x),
                                       .y = static_cast<double>(e.button.y)});
                    break;
                default:
                    break;
            }
        }
        return out;
    }

    runtime::Picture grab() override {
        // The picture's place in the window, as the renderer fitted it.
        SDL_Rect view;
        SDL_RenderGetViewport(renderer_, &view);
        float sx = 1, sy = 1;
        SDL_RenderGetScale(renderer_, &sx, &sy);
        SDL_Rect shown{static_cast<int>(view.x * sx), static_cast<int>(view.y * sy),
                       static_cast<int>(view.w * sx), static_cast<int>(view.h * sy)};
        runtime::Picture p{shown.w, shown.h,
                           std::vector<std::uint8_t>(static_cast<std::size_t>(shown.w) * shown.h * 4)};
        // Read in the window's own pixels, not the picture's.
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
        SDL_RenderSetScale(renderer_, 1, 1);
        SDL_RenderSetViewport(renderer_, nullptr);
        if (SDL_RenderReadPixels(renderer_, &shown, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), shown.w * 4) != 0)
            p = {};
        SDL_RenderSetLogicalSize(renderer_, width_, height_);
        return p;
    }

private:
    static runtime::Error failure() {
        return runtime::Error{std::string("cannot open a window: ") + SDL_GetError()};
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool started_ = false;
    int width_ = 0, height_ = 0, textureWidth_ = 0, textureHeight_ = 0;
};

}  // namespace
}  // namespace tarvena

extern "C" tarvena::DesktopWindow* tarvena_desktop_window() {
    return new tarvena::SdlDesktopWindow();
}
