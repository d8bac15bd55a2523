// A 720x1280 frame of the busy main scene drawn on Mesa's rasteriser, from the world to the
// pixels read back, beside a bare GL program that draws the same triangles and textures.
//
// The scene holds the shipped models, read as a run that draws reads them (every stamp of the
// dataset in view but the two-part one, the tornado at its cap); the figures count the triangles,
// meshes and quads each side drew, and the meshes the frame left out as they could not show
// (scaled to nothing, out of view), which the peer, drawing the frame's lists, leaves out too.
// The UI canvas is the program's own (the scene's panels and texts, drawn by the UI's painter as
// --frames draws them).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>
#include <memory>
#include <unordered_map>

#include "bench/BusyMainScene.h"
#include "cli/ScreenPictures.h"
#include "platform/core/Renderer.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/GlContext.h"
#include "platform/ui/UiDrawListBuilder.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU time per frame beside the wall time Google Benchmark reports; the rasteriser's own threads count.
struct CpuClock {
    double start = cpuSeconds();
    void report(benchmark::State& state) const {
        state.counters["cpu_ms_per_frame"] =
            (cpuSeconds() - start) * 1000.0 /
            static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    }
};

std::size_t triangles(const runtime::render::FrameLists& lists) {
    std::size_t n = lists.background.indices.size() / 3 + lists.canvas.indices.size() / 3 +
                    lists.scene.billboardIndices.size() / 3;
    for (const auto& d : lists.scene.meshes) n += d.mesh->triangles.size() / 3;
    return n;
}

std::size_t notGrey(const runtime::Picture& p) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        if (p.rgba[i] != 128 || p.rgba[i + 1] != 128 || p.rgba[i + 2] != 128) ++n;
    return n;
}

// The UI's painter, as the program gives it to a world whose screen it draws.
void withCanvas(runtime::World& w) {
    auto canvas = runtime::ui::UiDrawListBuilder::create();
    if (!canvas) {
        std::fprintf(stderr, "benchmark: %s\n", canvas.error().message.c_str());
        std::exit(1);
    }
    w.provide<runtime::render::CanvasPainter>(
        std::shared_ptr<runtime::render::CanvasPainter>(std::move(*canvas)));
}

// The screen as the program draws it: the camera, and found stamps' content where it stands.
runtime::render::FrameBuilder::Settings program() {
    return tarvena::ScreenPictures::settings({});
}

// The scene as a run that draws it has it: its meshes and textures read from the app's models.
std::unique_ptr<tarvena::AppHost>& scene() {
    static auto host = [] {
        auto h = bench::busyMainScene("tarvena-bench-render", true);
        withCanvas(h->world());
        return h;
    }();
    return host;
}

// Checked: every frame drew the scene's triangles into a picture of the screen's size.
void BM_BusyMainSceneFrame(benchmark::State& state) {
    auto& w = scene()->world();
    auto made = runtime::render::FrameRenderer::create(program());
    if (!made) return state.SkipWithError(made.error().message.c_str());
    auto& renderer = **made;
    runtime::Picture picture;
    if (!renderer.render(w, kWidth, kHeight, picture)) return state.SkipWithError("cannot draw");
    const CpuClock cpu;
    for (auto _ : state) {
        if (!renderer.render(w, kWidth, kHeight, picture)) return state.SkipWithError("a frame failed");
        benchmark::DoNotOptimize(picture.rgba.data());
    }
    cpu.report(state);
    runtime::render::FrameBuilder builder(program());
    runtime::render::FrameLists lists;
    builder.build(w, nullptr, kWidth, kHeight, lists);
    state.counters["triangles"] = static_cast<double>(triangles(lists));
    state.counters["meshes"] = static_cast<double>(lists.scene.meshes.size());
    state.counters["meshes_culled"] = static_cast<double>(lists.scene.culled);
    state.counters["ui_commands"] = static_cast<double>(lists.canvas.commands.size());
    state.counters["drawn_pixels"] = static_cast<double>(notGrey(picture));
    if (picture.width != kWidth || picture.height != kHeight) state.SkipWithError("wrong picture size");
    // The tornado's stamps alone are sixty meshes, drawn or left out of view: fewer, and the
    // models were not read.
    if (lists.scene.meshes.size() + lists.scene.culled < bench::BusyMainScene::kTornadoCap)
        state.SkipWithError("the scene's models were not read");
    state.SetLabel(renderer.rendererName());
}
BENCHMARK(BM_BusyMainSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the lists of one frame (the same meshes, matrices, textures and quads) drawn with
// plain GL calls, one after another in list order, no state kept between them, then read back.
// What has a texture samples it; what has none is drawn in its colour alone, as any GL program
// would draw a plain panel.
class BareGl {
public:
    explicit BareGl(const runtime::render::GlApi& gl) : gl_(gl) {
        textured_ = link("o = texture(s, vt) * c;");
        plain_ = link("o = c;");
        gl.glGenFramebuffers(1, &fbo_);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        GLuint rb[2];
        gl.glGenRenderbuffers(2, rb);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
        gl.glGenVertexArrays(1, &vao_);
        gl.glGenBuffers(2, buffers_);
    }

    // Uploaded once, as any program would keep its models and textures.
    void prepare(const runtime::render::FrameLists& lists) {
        for (const auto& d : lists.scene.meshes) texture(d.texture.get());
        for (const auto& c : lists.scene.billboards) texture(c.texture.get());
        for (const auto& c : lists.background.commands) texture(c.texture.get());
        for (const auto& c : lists.canvas.commands) texture(c.texture.get());
        texture(nullptr);
    }

    void draw(const runtime::render::FrameLists& lists, runtime::Picture& out) {
        const auto& gl = gl_;
        gl.glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        gl.glViewport(0, 0, kWidth, kHeight);
        gl.glClearColor(lists.clear.r, lists.clear.g, lists.clear.b, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glBindVertexArray(vao_);
        // The background: one quad over the screen in pixels.
        const glm::mat4 pixels(glm::vec4(2.f / kWidth, 0, 0, 0), glm::vec4(0, -2.f / kHeight, 0, 0),
                               glm::vec4(0, 0, 1, 0), glm::vec4(-1, 1, 0, 1));
        gl.glDisable(GL_DEPTH_TEST);
        for (const auto& c : lists.background.commands) {
            std::vector<float> v;
            for (const auto& p : lists.background.vertices)
                v.insert(v.end(), {p.x, p.y, 0, p.u, p.v, 0, 0, 0});
            drawArrays(v, lists.background.indices, pixels, glm::mat4(1.f), glm::vec4(1.f), c.texture.get());
        }
        gl.glEnable(GL_DEPTH_TEST);
        const glm::mat4 viewProjection = lists.scene.projection * lists.scene.view;
        const glm::vec3 l = -lists.scene.lightDirection;
        gl.glUseProgram(textured_.id);
        gl.glUniform3f(textured_.light, l.x, l.y, l.z);
        for (const auto& d : lists.scene.meshes) {
            const auto& m = *d.mesh;
            std::vector<glm::vec3> normals = m.normals;
            if (normals.empty()) {
                normals.assign(m.vertices.size(), glm::vec3(0));
                for (std::size_t k = 0; k + 2 < m.triangles.size(); k += 3) {
                    const auto a = static_cast<std::size_t>(m.triangles[k]),
                               b = static_cast<std::size_t>(m.triangles[k + 1]),
                               e = static_cast<std::size_t>(m.triangles[k + 2]);
                    const glm::vec3 f =
                        glm::cross(m.vertices[b] - m.vertices[a], m.vertices[e] - m.vertices[a]);
                    normals[a] += f;
                    normals[b] += f;
                    normals[e] += f;
                }
            }
            std::vector<float> v;
            for (std::size_t i = 0; i < m.vertices.size(); ++i) {
                const auto& p = m.vertices[i];
                const glm::vec2 t = m.uvs.empty() ? glm::vec2(0) : m.uvs[i];
                v.insert(v.end(), {p.x, p.y, p.z, t.x, t.y, normals[i].x, normals[i].y, normals[i].z});
            }
            std::vector<std::uint32_t> idx(m.triangles.begin(), m.triangles.end());
            if (d.transparent) gl.glEnable(GL_BLEND);
            drawArrays(v, idx, viewProjection * d.model,
                       glm::transpose(glm::inverse(lists.scene.view * d.model)), d.colour, d.texture.get());
            gl.glDisable(GL_BLEND);
        }
        gl.glEnable(GL_BLEND);
        gl.glDepthMask(GL_FALSE);
        for (const auto& c : lists.scene.billboards) {
            std::vector<float> v;
            for (const auto& p : lists.scene.billboardVertices)
                v.insert(v.end(), {p.position.x, p.position.y, p.position.z, p.uv.x, p.uv.y, 0, 0, 0});
            std::vector<std::uint32_t> idx(
                lists.scene.billboardIndices.begin() + c.firstIndex,
                lists.scene.billboardIndices.begin() + c.firstIndex + c.indexCount);
            drawArrays(v, idx, viewProjection, glm::mat4(1.f), glm::vec4(1, 1, 1, 0.5f), c.texture.get());
        }
        gl.glDepthMask(GL_TRUE);
        // The UI over everything, a run of indices a command.
        gl.glDisable(GL_DEPTH_TEST);
        std::vector<float> ui;
        for (const auto& p : lists.canvas.vertices) ui.insert(ui.end(), {p.x, p.y, 0, p.u, p.v, 0, 0, 0});
        for (const auto& c : lists.canvas.commands) {
            std::vector<std::uint32_t> idx(lists.canvas.indices.begin() + c.firstIndex,
                                           lists.canvas.indices.begin() + c.firstIndex + c.indexCount);
            drawArrays(ui, idx, pixels, glm::mat4(1.f), glm::vec4(1.f), c.texture.get(),
                       c.texture ? &textured_ : &plain_);
        }
        gl.glDisable(GL_BLEND);
        out.width = kWidth;
        out.height = kHeight;
        out.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
        gl.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    }

private:
    struct Program {
        GLuint id = 0;
        GLint mvp = -1, colour = -1, normalMatrix = -1, light = -1;
    };
    void texture(const runtime::Texture* t) {
        if (textures_.count(t)) return;
        GLuint id = 0;
        gl_.glGenTextures(1, &id);
        gl_.glBindTexture(GL_TEXTURE_2D, id);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        if (t && t->format == runtime::TextureFormat::RGBA32)
            gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             t->data.data());
        else
            gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        textures_[t] = id;
    }
    void drawArrays(const std::vector<float>& v, const std::vector<std::uint32_t>& idx, const glm::mat4& mvp,
                    const glm::mat4& normalMatrix, const glm::vec4& colour, const runtime::Texture* t,
                    const Program* program = nullptr) {
        const auto& gl = gl_;
        const Program& p = program ? *program : textured_;
        auto found = textures_.find(t);
        gl.glBindTexture(GL_TEXTURE_2D, found == textures_.end() ? textures_[nullptr] : found->second);
        gl.glUseProgram(p.id);
        gl.glUniformMatrix4fv(p.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
        gl.glUniformMatrix4fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        gl.glUniform4f(p.colour, colour.r, colour.g, colour.b, colour.a);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                        GL_STREAM_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                        GL_STREAM_DRAW);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
        gl.glEnableVertexAttribArray(1);
        gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        gl.glEnableVertexAttribArray(2);
        gl.glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(20));
        gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
    }

    Program link(const char* shading) const {
        const auto& gl = gl_;
        const char* vs =
            "#version 300 es\nuniform mat4 mvp; in vec3 p; in vec2 t; out vec2 vt;\n"
            "void main() { vt = t; gl_Position = mvp * vec4(p, 1.0); }\n";
        const std::string fs =
            std::string(
                "#version 300 es\nprecision mediump float; uniform sampler2D s; uniform vec4 c;\n"
                "in vec2 vt; out vec4 o; void main() { ") +
            shading + " }\n";
        Program p;
        p.id = gl.glCreateProgram();
        for (auto [kind, src] :
             {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs.c_str()}}) {
            GLuint s = gl.glCreateShader(static_cast<GLenum>(kind));
            gl.glShaderSource(s, 1, &src, nullptr);
            gl.glCompileShader(s);
            gl.glAttachShader(p.id, s);
        }
        gl.glBindAttribLocation(p.id, 0, "p");
        gl.glBindAttribLocation(p.id, 1, "t");
        gl.glBindAttribLocation(p.id, 2, "n");
        gl.glLinkProgram(p.id);
        p.mvp = gl.glGetUniformLocation(p.id, "mvp");
        p.colour = gl.glGetUniformLocation(p.id, "c");
        p.normalMatrix = gl.glGetUniformLocation(p.id, "nm");
        p.light = gl.glGetUniformLocation(p.id, "l");
        return p;
    }

    const runtime::render::GlApi& gl_;
    Program textured_, plain_;
    GLuint fbo_ = 0, vao_ = 0, buffers_[2] = {0, 0};
    std::unordered_map<const runtime::Texture*, GLuint> textures_;
};

// Checked: the peer's picture covers as many pixels off the grey as ours (within 2%).
void BM_BareGlSameTriangles(benchmark::State& state) {
    auto& w = scene()->world();
    auto context = runtime::render::GlContext::create();
    if (!context) return state.SkipWithError(context.error().message.c_str());
    runtime::render::FrameBuilder builder(program());
    runtime::render::FrameLists lists;
    builder.build(w, nullptr, kWidth, kHeight, lists);
    BareGl bare((*context)->gl());
    bare.prepare(lists);
    runtime::Picture picture;
    const CpuClock cpu;
    for (auto _ : state) {
        bare.draw(lists, picture);
        benchmark::DoNotOptimize(picture.rgba.data());
    }
    cpu.report(state);
    state.counters["triangles"] = static_cast<double>(triangles(lists));
    state.counters["drawn_pixels"] = static_cast<double>(notGrey(picture));
    auto ours = runtime::render::FrameRenderer::create(program());
    runtime::Picture reference;
    if (!ours || !(*ours)->render(w, kWidth, kHeight, reference))
        return state.SkipWithError("no reference frame");
    const double a = static_cast<double>(notGrey(picture)), b = static_cast<double>(notGrey(reference));
    if (std::abs(a - b) > 0.02 * std::max(b, 1000.0)) state.SkipWithError("the peer drew another picture");
}
BENCHMARK(BM_BareGlSameTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
