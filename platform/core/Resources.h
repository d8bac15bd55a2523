#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace runtime {

struct Sprite;
struct AnimationClip;
struct AnimatorController;

// The bytes of a clip's file (a sound or a film) when a bundle carries them; none for the app's
// own clips, which are read from the app's folder by their names.
using ClipBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct AudioClip {
    std::string name;
    double length = 0;  // seconds; playback ends there
    ClipBytes data;
};

struct VideoClip {
    std::string name;
    double length = 0;
    ClipBytes data;
};

struct Texture;

// How a renderer's surface looks: a base colour, times its texture when it has one.
struct Material {
    std::string name;
    glm::vec4 colour{1.f};                   // linear 0 to 1, alpha last
    std::shared_ptr<const Texture> texture;  // null: the colour alone
    bool transparent = false;                // blended over what is behind, drawn after the opaque
    bool unlit = false;                      // the colour as it is, no light
};

// Triangles: `triangles` holds three vertex indices per triangle, each below the number of
// vertices (the loaders check it). A mesh collider uses the positions alone; a renderer draws
// with the normals and texture coordinates too, each list empty or as long as `vertices`.
struct Mesh {
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
};

// Packaged resources by name ("audio/luna_es"), shared by every scene that names them.
class Resources {
public:
    std::shared_ptr<const AudioClip> audio(const std::string& name) const { return find(audio_, name); }
    std::shared_ptr<const VideoClip> video(const std::string& name) const { return find(video_, name); }
    std::shared_ptr<const Material> material(const std::string& name) const { return find(materials_, name); }
    std::shared_ptr<const Sprite> sprite(const std::string& name) const { return find(sprites_, name); }
    std::shared_ptr<const Mesh> mesh(const std::string& name) const { return find(meshes_, name); }
    std::shared_ptr<const AnimationClip> animation(const std::string& name) const {
        return find(animations_, name);
    }
    std::shared_ptr<const AnimatorController> controller(const std::string& name) const {
        return find(controllers_, name);
    }

    void add(std::shared_ptr<const AudioClip> c) { audio_[c->name] = std::move(c); }
    void add(std::shared_ptr<const VideoClip> c) { video_[c->name] = std::move(c); }
    void add(std::shared_ptr<const Material> m) { materials_[m->name] = std::move(m); }
    void add(const std::string& name, std::shared_ptr<const Sprite> s) { sprites_[name] = std::move(s); }
    void add(std::shared_ptr<const Mesh> m) { meshes_[m->name] = std::move(m); }
    void add(const std::string& name, std::shared_ptr<const AnimationClip> c) {
        animations_[name] = std::move(c);
    }
    void add(const std::string& name, std::shared_ptr<const AnimatorController> c) {
        controllers_[name] = std::move(c);
    }
    // Adds every resource of `other`, each in place of any of the same kind and name.
    void addAll(const Resources& other) {
        mergeInto(audio_, other.audio_);
        mergeInto(video_, other.video_);
        mergeInto(materials_, other.materials_);
        mergeInto(sprites_, other.sprites_);
        mergeInto(meshes_, other.meshes_);
        mergeInto(animations_, other.animations_);
        mergeInto(controllers_, other.controllers_);
    }

    // The same resources, each the very same object.
    bool operator==(const Resources&) const = default;

private:
    template <class T>
    static void mergeInto(std::map<std::string, std::shared_ptr<const T>>& to,
                          const std::map<std::string, std::shared_ptr<const T>>& from) {
        for (const auto& [name, resource] : from) to[name] = resource;
    }
    template <class T>
    static std::shared_ptr<const T> find(const std::map<std::string, std::shared_ptr<const T>>& m,
                                         const std::string& name) {
        auto it = m.find(name);
        return it == m.end() ? nullptr : it->second;
    }
    std::map<std::string, std::shared_ptr<const AudioClip>> audio_;
    std::map<std::string, std::shared_ptr<const VideoClip>> video_;
    std::map<std::string, std::shared_ptr<const Material>> materials_;
    std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
    std::map<std::string, std::shared_ptr<const Mesh>> meshes_;
    std::map<std::string, std::shared_ptr<const AnimationClip>> animations_;
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
};

}  // namespace runtime
