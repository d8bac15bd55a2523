/*
 * Turns a list of tinted, textured rectangles into an RGBA picture with plain loops over pixels.
 * paint fills the picture with the background, then walks the commands in list order and hands
 * each full group of six indices to quad. quad cuts the rectangle to its clip and to the picture,
 * and blend mixes every pixel left into the same buffer. What lies on top therefore depends only
 * on the order of commands and indices.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Picture.h"
#include "platform/render/DrawList2D.h"

// Paints a UI draw list on the CPU, so the UI's pictures can be looked at without a GL context.
// It knows the one shape the UI emits, upright rectangles of two triangles (six indices), samples
// RGBA textures at the nearest texel (others show as white) and blends with straight alpha.
class QuadRaster {
public:
    static runtime::Picture paint(const runtime::render::DrawList2D& list, int width, int height,
                                  std::uint32_t background = 0xff808080u) {
        runtime::Picture p{width, height,
                           std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
        for (std::size_t i = 0; i < p.rgba.size(); i += 4)
            for (int c = 0; c < 4; ++c) p.rgba[i + c] = static_cast<std::uint8_t>(background >> (8 * c));
        for (const auto& cmd : list.commands) {
            // An incomplete group at the end is skipped: 8 indices give one rectangle, not two.
            for (std::uint32_t k = cmd.firstIndex; k + 6 <= cmd.firstIndex + cmd.indexCount; k += 6) {
                // The first and third indices must name the top left and bottom right corners;
                // with c left of or above a, quad finds no pixels.
                const auto& a = list.vertices[list.indices[k]];
                const auto& c = list.vertices[list.indices[k + 2]];
                quad(p, cmd, a, c);
            }
        }
        return p;
    }

private:
    static void quad(runtime::Picture& p, const runtime::render::DrawCommand2D& cmd,
                     const runtime::render::Vertex2D& a, const runtime::render::Vertex2D& c) {
        int x0 = static_cast<int>(std::lround(a.x)), y0 = static_cast<int>(std::lround(a.y));
        int x1 = static_cast<int>(std::lround(c.x)), y1 = static_cast<int>(std::lround(c.y));
        // A clip of width 0 means no clip, so the whole picture is open to the command.
        const int cx0 = cmd.clip.width ? cmd.clip.x : 0, cy0 = cmd.clip.width ? cmd.clip.y : 0;
        const int cx1 = cmd.clip.width ? cmd.clip.x + cmd.clip.width : p.width;
        const int cy1 = cmd.clip.width ? cmd.clip.y + cmd.clip.height : p.height;
        const int sx0 = std::max({x0, cx0, 0}), sy0 = std::max({y0, cy0, 0});
        const int sx1 = std::min({x1, cx1, p.width}), sy1 = std::min({y1, cy1, p.height});
        const runtime::Texture* t = cmd.texture.get();
        const bool sampled = t && t->format == runtime::TextureFormat::RGBA32 && t->width > 0;
        for (int y = sy0; y < sy1; ++y)
            for (int x = sx0; x < sx1; ++x) {
                std::uint32_t texel = 0xffffffffu;
                if (sampled) {
                    // The loops run only when x1 > x0 and y1 > y0, so neither division is by zero.
                    // The half samples at the pixel's centre: four pixels across eight texels read
                    // texels 1, 3, 5 and 7.
                    const float fu = (static_cast<float>(x - x0) + 0.5f) / static_cast<float>(x1 - x0);
                    const float fv = (static_cast<float>(y - y0) + 0.5f) / static_cast<float>(y1 - y0);
                    const int tx =
                        std::clamp(static_cast<int>((a.u + fu * (c.u - a.u)) * t->width), 0, t->width - 1);
                    const int ty =
                        std::clamp(static_cast<int>((a.v + fv * (c.v - a.v)) * t->height), 0, t->height - 1);
                    const std::uint8_t* s = &t->data[(static_cast<std::size_t>(ty) * t->width + tx) * 4];
                    texel = s[0] | s[1] << 8 | s[2] << 16 | static_cast<std::uint32_t>(s[3]) << 24;
                }
                blend(&p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4], texel, a.rgba);
            }
    }
    // Texel and colour are multiplied channel by channel, then laid over d. A white texel with red
    // 255 and alpha 128 over a red of 128 gives 128 + 63.75, rounded to 192.
    static void blend(std::uint8_t* d, std::uint32_t texel, std::uint32_t color) {
        float src[4];
        for (int ch = 0; ch < 4; ++ch)
            src[ch] = static_cast<float>((texel >> (8 * ch)) & 255) / 255.f *
                      static_cast<float>((color >> (8 * ch)) & 255) / 255.f;
        for (int ch = 0; ch < 3; ++ch)
            d[ch] = static_cast<std::uint8_t>(std::lround(src[ch] * 255.f * src[3] + d[ch] * (1.f - src[3])));
        d[3] = 255;
    }
};
