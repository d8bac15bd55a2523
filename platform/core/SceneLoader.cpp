#include "platform/core/SceneLoader.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/core/AnimationReader.h"
#include "platform/core/Listener.h"
#include "platform/core/ModelReader.h"
#include "platform/core/Sprite.h"
#include "platform/core/SpriteReader.h"
#include "platform/core/World.h"

namespace runtime {

using nlohmann::json;

namespace {

// Counted in JSON levels, not objects: a root object sits at level 2 and each child two levels
// deeper, through its "children" list. In a chain of 31 objects with nothing but names the last
// name is at level 63; a 32nd would reach 65 and be refused.
constexpr std::size_t kMaxDepth = 64;
constexpr std::size_t kMaxObjects = 100000;
// A mesh collider's size, and how far out its corners may lie: enough for any course of ours,
// little enough that the collision library's trees stay small and its arithmetic sound.
constexpr std::size_t kMaxMeshVertices = 1u << 18;
// In triangles, not indices: 262144 triangles are 786432 entries in the file's list.
constexpr std::size_t kMaxMeshTriangles = 1u << 18;
constexpr float kMaxCoordinate = 1e6f;
// Points of a path and the like.
constexpr std::size_t kMaxPointList = 1u << 16;

// A description is checked as it is walked, deep in the tree and inside each component's own
// visit of its fields, whose interface returns nothing. The first fault unwinds the walk as this
// refusal, which never leaves the loader: load() turns it into its Result.
struct Refusal {
    std::string message;
};

// Empty parts are left out. With both given, the text reads like "cannot load a.json: object Lamp:
// field tag: expected a text".
[[noreturn]] void refuse(const std::string& file, std::string_view object, std::string_view field,
                         const std::string& what) {
    std::string message = "cannot load " + file;
    if (!object.empty()) message.append(": object ").append(object);
    if (!field.empty()) message.append(": field ").append(field);
    throw Refusal{message + ": " + what};
}

// Reads a component's fields from its JSON object. Every key of the object must be a
// described field; the loader reports the first that is not.
class JsonFieldReader final : public FieldVisitor {
public:
    struct Where {
        const std::string& file;
        const std::string& object;
        const std::string& className;
    };
    // `staged` holds the resources of the description being read, which the world gets only once
    // the whole description is accepted; a name is looked up there first.
    JsonFieldReader(const json& source, const Resources& staged, const Resources& world,
                    const SceneLoader::IdMap& ids, Where where)
        : src_(source), staged_(staged), resources_(world), ids_(ids), where_(where) {}

    // After the visit: every key of the component must have been a described field.
    void checkNoUnknownFields() const {
        // The counts settle the usual case without a walk: keys "type", "enabled" and "speed",
        // with speed matched, give 1 + 1 + 1 = 3, the size of the object, so no key is unknown. On
        // a mismatch the walk below names the first stray key.
        std::size_t allowed = matched_.size() + 1;  // "type" is always there
        if (src_.contains("enabled")) ++allowed;
        if (allowed == src_.size()) return;
        for (auto it = src_.begin(); it != src_.end(); ++it) {
            const std::string& k = it.key();
            if (k == "type" || k == "enabled" || isMatched(&*it)) continue;
            fail(k.c_str(), "unknown field");
        }
    }

    void field(const char* name, bool& v) override {
        if (auto* j = take(name))
            v = j->is_boolean() ? j->get<bool>() : (fail(name, "expected true or false"), v);
    }
    void field(const char* name, int& v) override {
        if (auto* j = take(name)) {
            if (!j->is_number_integer()) fail(name, "expected an integer");
            auto x = j->get<long long>();
            if (x < INT32_MIN || x > INT32_MAX) fail(name, "integer out of range");
            v = static_cast<int>(x);
        }
    }
    void field(const char* name, float& v) override {
        if (auto* j = take(name)) v = j->is_number() ? j->get<float>() : (fail(name, "expected a number"), v);
    }
    void field(const char* name, std::string& v) override {
        if (auto* j = take(name))
            v = j->is_string() ? j->get<std::string>() : (fail(name, "expected a text"), v);
    }
    void field(const char* name, glm::vec2& v) override {
        if (auto* j = take(name)) finiteNumbers(*j, name, &v.x, 2, "expected [x, y]");
    }
    void field(const char* name, glm::vec3& v) override {
        if (auto* j = take(name)) v = vec3(*j, name);
    }
    void field(const char* name, glm::vec4& v) override {
        if (auto* j = take(name)) finiteNumbers(*j, name, &v.x, 4, "expected [r, g, b, a]");
    }
    void field(const char* name, std::vector<glm::vec3>& v) override {
        auto* j = take(name);
        if (!j) return;
        if (!j->is_array()) fail(name, "expected a list of [x, y, z]");
        if (j->size() > kMaxPointList) fail(name, fmt::format("more than {} points", kMaxPointList));
        v.clear();
        v.reserve(j->size());
        for (auto& p : *j) {
            v.push_back(vec3(p, name));
            if (!std::isfinite(v.back().x) || !std::isfinite(v.back().y) || !std::isfinite(v.back().z))
                fail(name, "expected finite numbers");
        }
    }
    void field(const char* name, std::shared_ptr<const AudioClip>& v) override {
        if (auto* j = take(name))
            v = resource(*j, name, [](const Resources& r, const auto& n) { return r.audio(n); });
    }
    void field(const char* name, std::shared_ptr<const VideoClip>& v) override {
        if (auto* j = take(name))
            v = resource(*j, name, [](const Resources& r, const auto& n) { return r.video(n); });
    }
    void field(const char* name, std::shared_ptr<const Material>& v) override {
        if (auto* j = take(name))
            v = resource(*j, name, [](const Resources& r, const auto& n) { return r.material(n); });
    }
    void field(const char* name, std::shared_ptr<const Sprite>& v) override {
        if (auto* j = take(name))
            v = resource(*j, name, [](const Resources& r, const auto& n) { return r.sprite(n); });
    }
    void field(const char* name, std::shared_ptr<const Mesh>& v) override {
        if (auto* j = take(name))
            v = resource(*j, name, [](const Resources& r, const auto& n) { return r.mesh(n); });
    }
    void field(const char* name, std::shared_ptr<const AnimationClip>& v) override {
        if (auto* j = take(name))
            v = resource(*j, name, [](const Resources& r, const auto& n) { return r.animation(n); });
    }
    void field(const char* name, std::shared_ptr<const AnimatorController>& v) override {
        if (auto* j = take(name))
            v = resource(*j, name, [](const Resources& r, const auto& n) { return r.controller(n); });
    }
    void field(const char* name, std::vector<Listener>& v) override {
        auto* j = take(name);
        if (!j) return;
        if (!j->is_array()) fail(name, "expected a list of listeners");
        v.clear();
        v.reserve(j->size());
        for (auto& item : *j) {
            const std::string* method = textAt(item, "method");
            if (!method) fail(name, "a listener needs \"ref\", \"component\" and \"method\"");
            Listener l;
            Object* target = resolve(item, name, nullptr);
            auto* c = dynamic_cast<Component*>(target);
            if (!c) fail(name, "a listener's \"ref\" must name a component");
            l.target = c;
            l.method = *method;
            if (!hasMethod(*c, l.method))
                fail(name, fmt::format("{} has no method {}", c->className(), l.method));
            if (auto args = item.find("args"); args != item.end()) {
                if (!args->is_array()) fail(name, "\"args\" must be a list");
                l.args.reserve(args->size());
                for (auto& a : *args) l.args.push_back(value(a, name));
            }
            v.push_back(std::move(l));
        }
    }
    void refField(const char* name, RefBase& ref, const RefKind& kind) override {
        if (auto* j = take(name)) ref.reset(j->is_null() ? nullptr : resolve(*j, name, &kind));
    }
    void refListField(const char* name, RefList& list, const RefKind& kind) override {
        auto* j = take(name);
        if (!j) return;
        if (!j->is_array()) fail(name, "expected a list of references");
        list.resize(j->size());
        for (std::size_t i = 0; i < j->size(); ++i)
            list.at(i).reset((*j)[i].is_null() ? nullptr : resolve((*j)[i], name, &kind));
    }

private:
    const json& src_;
    const Resources& staged_;
    const Resources& resources_;
    // Filled by createTree for the whole description before the first reader exists.
    const SceneLoader::IdMap& ids_;
    Where where_;
    // Values of described fields found in the component; a class may describe a name twice.
    std::vector<const json*> matched_;

    [[noreturn]] void fail(const char* field, const std::string& what) const {
        std::string qualified = where_.className;
        qualified.append(".").append(field);
        refuse(where_.file, where_.object, qualified, what);
    }
    bool isMatched(const json* value) const {
        for (const json* m : matched_)
            if (m == value) return true;
        return false;
    }
    const json* take(const char* name) {
        auto it = src_.find(name);
        if (it == src_.end()) return nullptr;
        const json* value = &*it;
        if (!isMatched(value)) matched_.push_back(value);
        return value;
    }
    glm::vec3 vec3(const json& j, const char* name) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
            fail(name, "expected [x, y, z]");
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }
    // A list of exactly `count` numbers, each finite and within kMaxCoordinate.
    void finiteNumbers(const json& j, const char* name, float* out, std::size_t count, const char* expected) {
        if (!j.is_array() || j.size() != count) fail(name, expected);
        for (std::size_t i = 0; i < count; ++i) {
            if (!j[i].is_number()) fail(name, expected);
            const double x = j[i].get<double>();
            if (!(std::fabs(x) <= kMaxCoordinate))
                fail(name, fmt::format("a number beyond {:g}", kMaxCoordinate));
            out[i] = static_cast<float>(x);
        }
    }
    // The text under `key` of a map, or null when `j` is no map or has no text there.
    static const std::string* textAt(const json& j, const char* key) {
        if (!j.is_object()) return nullptr;
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
    }
    template <class Find>
    auto resource(const json& j, const char* name, Find find) -> decltype(find(staged_, std::string())) {
        if (j.is_null()) return nullptr;
        const std::string* resourceName = textAt(j, "resource");
        if (!resourceName) fail(name, "expected {\"resource\": \"name\"}");
        auto r = find(staged_, *resourceName);
        if (!r) r = find(resources_, *resourceName);
        if (!r) fail(name, "unknown resource " + *resourceName);
        return r;
    }
    Value value(const json& a, const char* name) {
        if (a.is_boolean()) return a.get<bool>();
        if (a.is_number_integer()) return static_cast<int>(a.get<long long>());
        if (a.is_number()) return a.get<float>();
        if (a.is_string()) return a.get<std::string>();
        fail(name, "an argument must be a boolean, number or text");
        return {};
    }
    Object* resolve(const json& j, const char* name, const RefKind* kind) {
        const std::string* id = textAt(j, "ref");
        if (!id) fail(name, "expected {\"ref\": \"objectId\"}");
        auto it = ids_.find(*id);
        if (it == ids_.end()) fail(name, "unknown object id " + *id);
        SceneObject* o = it->second;
        Object* target = nullptr;
        if (auto c = j.find("component"); c != j.end()) {
            if (!c->is_string()) fail(name, "\"component\" must be a class name");
            const auto& cls = c->get_ref<const std::string&>();
            target = cls == "Transform" ? &o->transform() : static_cast<Object*>(o->getComponent(cls));
            if (!target) fail(name, fmt::format("object {} has no {}", *id, cls));
        } else {
            target = kind ? o->refTarget(*kind) : o;
            if (!target)
                fail(name, fmt::format("object {} has no {}", *id, kind ? kind->typeName : "component"));
        }
        if (kind && !kind->accepts(target)) fail(name, fmt::format("object {} does not fit this field", *id));
        return target;
    }
};

bool isVec3(const json& j) {
    return j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number();
}

glm::vec3 vec3Of(const json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

}  // namespace

// A component made by createTree whose fields are still to be read; build() works through these
// once the ids are known.
struct SceneLoader::Pending {
    Component* component;
    const json* source;
    const std::string* objectName;  // inside the description, which outlives the load
};

void SceneLoader::fail(const std::string& object, const std::string& field, const std::string& what) const {
    refuse(file_, object, field, what);
}

// `e` must already have passed named() in loadResources, which ensures it is an object with a
// name. Empty lists are accepted and give an empty mesh.
std::shared_ptr<const Mesh> SceneLoader::readMesh(const json& e, std::string name) const {
    const std::string field = "resources.meshes." + name;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    auto vertices = e.find("vertices");
    auto triangles = e.find("triangles");
    if (vertices == e.end() || !vertices->is_array() || triangles == e.end() || !triangles->is_array())
        fail("", field, "a mesh needs \"vertices\" ([x, y, z] each) and \"triangles\" (vertex indices)");
    if (vertices->size() > kMaxMeshVertices)
        fail("", field, fmt::format("more than {} vertices", kMaxMeshVertices));
    if (triangles->size() % 3 != 0) fail("", field, "\"triangles\" must hold three indices per triangle");
    if (triangles->size() / 3 > kMaxMeshTriangles)
        fail("", field, fmt::format("more than {} triangles", kMaxMeshTriangles));
    mesh->vertices.reserve(vertices->size());
    for (auto& v : *vertices) {
        if (!isVec3(v)) fail("", field, "each vertex must be [x, y, z]");
        const glm::vec3 p = vec3Of(v);
        // Written as "not within" so that a NaN, for which the comparison is false, is refused
        // too.
        for (int i = 0; i < 3; ++i)
            if (!(std::fabs(p[i]) <= kMaxCoordinate))
                fail("", field, fmt::format("a vertex lies beyond {:g}", kMaxCoordinate));
        mesh->vertices.push_back(p);
    }
    mesh->triangles.reserve(triangles->size());
    // Needs the vertices read first, as they set the limit: with 4 vertices the valid indices are
    // 0 to 3.
    for (auto& i : *triangles) {
        if (!i.is_number_integer() || i.get<long long>() < 0 ||
            i.get<long long>() >= static_cast<long long>(mesh->vertices.size()))
            fail("", field, "each index must name one of the mesh's vertices");
        mesh->triangles.push_back(static_cast<int>(i.get<long long>()));
    }
    return mesh;
}

void SceneLoader::readModel(const json& e, std::string name) {
    const std::string field = "resources.models." + name;
    auto file = e.find("file");
    auto data = e.find("data");
    const bool fromFile = file != e.end() && file->is_string();
    const bool fromBytes = data != e.end() && data->is_binary();
    if (fromFile == fromBytes || e.size() != 2)
        fail("", field, "a model needs \"file\" (one of the app's models) or \"data\" (its bytes), not both");
    const auto* reader = world_.service<ModelReader>();
    if (!reader) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        staged_.add(std::move(mesh));
        staged_.add(std::make_shared<const Material>(Material{std::move(name)}));
        return;
    }
    auto& memory = *world_.pictureMemory();
    auto model = fromFile ? reader->readFile(file->get<std::string>(), name, memory)
                          : reader->readBytes(data->get_binary(), name, memory);
    if (!model) fail("", field, model.error().message);
    staged_.add(model->mesh);
    staged_.add(model->material);
}

std::shared_ptr<const Sprite> SceneLoader::readSprite(const json& e, std::string name) const {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    auto file = e.find("file");
    auto data = e.find("data");
    if (file == e.end() && data == e.end()) return sprite;
    const std::string field = "resources.sprites." + sprite->name;
    if (file != e.end() && data != e.end())
        fail("", field, "a picture is \"file\" (one of the app's) or \"data\" (its bytes), not both");
    if (file != e.end() && !file->is_string())
        fail("", field, "\"file\" must name one of the app's pictures");
    if (data != e.end() && !data->is_binary()) fail("", field, "\"data\" must be the bytes of its file");
    const auto* reader = world_.service<SpriteReader>();
    if (!reader) return sprite;
    auto& memory = *world_.pictureMemory();
    auto texture = file != e.end() ? reader->readFile(file->get<std::string>(), sprite->name, memory)
                                   : reader->readBytes(data->get_binary(), sprite->name, memory);
    if (!texture) fail("", field, texture.error().message);
    sprite->texture = std::move(*texture);
    sprite->rect = {0.f, 0.f, static_cast<float>(sprite->texture->width),
                    static_cast<float>(sprite->texture->height)};
    return sprite;
}

void SceneLoader::loadResources(const json& r) {
    if (r.is_null()) return;
    if (!r.is_object()) fail("", "resources", "expected an object");
    auto list = [&](const char* key) -> const json& {
        static const json empty = json::array();
        auto it = r.find(key);
        if (it == r.end()) return empty;
        if (!it->is_array()) fail("", std::string("resources.") + key, "expected a list");
        return *it;
    };
    auto named = [&](const json& e, const char* key) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string())
            fail("", std::string("resources.") + key, "each entry needs a \"name\"");
        return e["name"].get<std::string>();
    };
    auto length = [&](const json& e, const char* key) {
        auto it = e.find("length");
        if (it == e.end()) return 0.0;
        if (!it->is_number() || it->get<double>() < 0)
            fail("", std::string("resources.") + key, "\"length\" must be a number of seconds");
        return it->get<double>();
    };
    // A clip's file comes with it only from a bundle (CBOR byte strings); without, it is the app's.
    auto bytes = [&](const json& e, const char* key) -> ClipBytes {
        auto it = e.find("data");
        if (it == e.end()) return nullptr;
        if (!it->is_binary())
            fail("", std::string("resources.") + key, "\"data\" must be the bytes of its file");
        return std::make_shared<const std::vector<std::uint8_t>>(it->get_binary());
    };
    for (auto& e : list("audio"))
        staged_.add(std::make_shared<const AudioClip>(
            AudioClip{named(e, "audio"), length(e, "audio"), bytes(e, "audio")}));
    for (auto& e : list("video"))
        staged_.add(std::make_shared<const VideoClip>(
            VideoClip{named(e, "video"), length(e, "video"), bytes(e, "video")}));
    for (auto& e : list("materials"))
        staged_.add(std::make_shared<const Material>(Material{named(e, "materials")}));
    for (auto& e : list("meshes")) staged_.add(readMesh(e, named(e, "meshes")));
    // Clips before the controllers whose states name them, in this description or one loaded before.
    for (auto& e : list("animations")) {
        std::string name = named(e, "animations");
        auto clip = AnimationReader::clip(e, name);
        if (!clip) fail("", "resources.animations." + name, clip.error().message);
        staged_.add(name, *clip);
    }
    for (auto& e : list("controllers")) {
        std::string name = named(e, "controllers");
        auto controller = AnimationReader::controller(e, name, [&](const std::string& clip) {
            auto found = staged_.animation(clip);
            return found ? found : world_.resources().animation(clip);
        });
        if (!controller) fail("", "resources.controllers." + name, controller.error().message);
        staged_.add(name, *controller);
    }
    for (auto& e : list("models")) readModel(e, named(e, "models"));
    for (auto& e : list("sprites")) staged_.add(named(e, "sprites"), readSprite(e, named(e, "sprites")));
}

namespace {

// Stops one level past the limit, so its own recursion stays shallow however deep the input is;
// beyond the limit the result says only "too deep", not how deep.
std::size_t depthOf(const json& j, std::size_t depth) {
    if (depth > kMaxDepth) return depth;
    std::size_t deepest = depth;
    if (j.is_object() || j.is_array())
        for (auto& c : j) deepest = std::max(deepest, depthOf(c, depth + 1));
    return deepest;
}

}  // namespace

// Makes one object, its components and, by recursion, its children. Components keep their defaults
// for now: their fields are queued in `pending`, since a reference may name an object not made
// yet. The recursion relies on the nesting having been bounded before the first call.
SceneObject* SceneLoader::createTree(const json& node, SceneObject* parent, bool isTemplate,
                                     std::vector<Pending>& pending) {
    if (!node.is_object()) fail("", "objects", "each object must be a JSON object");
    // One pass over the keys; the checks then run in the order they always have.
    const json *id = nullptr, *nameValue = nullptr, *tag = nullptr, *active = nullptr, *transform = nullptr,
               *components = nullptr, *children = nullptr;
    // Held back until the name is known, so that the message can name the object.
    const std::string* unknown = nullptr;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& k = it.key();
        const json* v = &*it;
        if (k == "id")
            id = v;
        else if (k == "name")
            nameValue = v;
        else if (k == "tag")
            tag = v;
        else if (k == "active")
            active = v;
        else if (k == "transform")
            transform = v;
        else if (k == "components")
            components = v;
        else if (k == "children")
            children = v;
        else if (!unknown)
            unknown = &k;
    }
    // A nameless object is identified by its id, or by "?" without one.
    if (!nameValue || !nameValue->is_string()) fail(node.value("id", "?"), "name", "missing name");
    const std::string& name = nameValue->get_ref<const std::string&>();
    if (unknown) fail(name, *unknown, "unknown key");
    // Every object counts, with an id or without.
    if (++objectCount_ > kMaxObjects) fail(name, "", "too many objects");
    SceneObject* o = world_.createObject(name, parent ? &parent->transform() : nullptr, isTemplate);
    // Roots of templates come here too, as they have no parent; abandon() hands this list to the
    // world.
    if (!parent) created_.push_back(o);
    if (id) {
        if (!id->is_string()) fail(name, "id", "expected a text");
        const auto& idText = id->get_ref<const std::string&>();
        // One set of ids serves objects, templates and included parts, so an id may appear only
        // once in the composed scene.
        if (!ids_.emplace(idText, o).second) fail(name, "id", "duplicate id " + idText);
    }
    if (tag) {
        if (!tag->is_string()) fail(name, "tag", "expected a text");
        o->setTag(tag->get_ref<const std::string&>());
    }
    if (active) {
        if (!active->is_boolean()) fail(name, "active", "expected true or false");
        o->setActiveWhileBuilt(active->get<bool>());
    }
    if (transform) {
        if (!transform->is_object()) fail(name, "transform", "expected an object");
        const json *position = nullptr, *rotation = nullptr, *scale = nullptr;
        for (auto it = transform->begin(); it != transform->end(); ++it) {
            const std::string& k = it.key();
            if (k == "position")
                position = &*it;
            else if (k == "rotation")
                rotation = &*it;
            else if (k == "scale")
                scale = &*it;
            else
                fail(name, "transform." + k, "unknown key");
        }
        // A key left out gets its neutral value: no shift, no turn, scale 1. Without a "transform"
        // object none of the three is set here.
        auto vec = [&](const json* v, const char* key, glm::vec3 fallback) {
            if (!v) return fallback;
            if (!isVec3(*v)) fail(name, std::string("transform.") + key, "expected [x, y, z]");
            return vec3Of(*v);
        };
        o->transform().setLocalPosition(vec(position, "position", glm::vec3(0.f)));
        o->transform().setLocalRotation(Transform::worldTurn(vec(rotation, "rotation", glm::vec3(0.f))));
        o->transform().setLocalScale(vec(scale, "scale", glm::vec3(1.f)));
    }
    if (components) {
        if (!components->is_array()) fail(name, "components", "expected a list");
        for (auto& c : *components) {
            auto type = c.is_object() ? c.find("type") : c.end();
            if (type == c.end() || !type->is_string())
                fail(name, "components", "each component needs a \"type\"");
            const auto& typeName = type->get_ref<const std::string&>();
            const ClassInfo* info = registry_.find(typeName);
            // An object has its transform from the start, so listing one is refused even if the
            // registry knows the class.
            if (!info || typeName == "Transform") fail(name, "type", "unknown class " + typeName);
            o->attach(info->create(), *info);
            Component* added = o->components().back().get();
            world_.componentAdded(*added);
            if (auto enabled = c.find("enabled"); enabled != c.end()) {
                if (!enabled->is_boolean()) fail(name, typeName + ".enabled", "expected true or false");
                // The qualified call runs the base version even if the class overrides it, so no
                // override acts on fields that are still unread.
                added->Component::setEnabled(enabled->get<bool>());
            }
            // Points into the scene JSON, which must stay unchanged until build() has read the
            // fields.
            pending.push_back({added, &c, &name});
        }
    }
    if (children) {
        if (!children->is_array()) fail(name, "children", "expected a list");
        for (auto& c : *children) createTree(c, o, isTemplate, pending);
    }
    return o;
}

Result<void> SceneLoader::load(const json& scene) {
    // Only refusals become an Error; anything else, such as std::bad_alloc, passes through to the
    // caller.
    try {
        build(scene);
    } catch (const Refusal& refusal) {
        return Error{refusal.message};
    }
    return {};
}

void SceneLoader::build(const json& scene) {
    if (!scene.is_object()) fail("", "", "a scene must be a JSON object");
    if (!nestingBounded_ && depthOf(scene, 0) > kMaxDepth) fail("", "", "nesting deeper than 64 levels");
    const json *objects = nullptr, *templates = nullptr, *resources = nullptr;
    for (auto it = scene.begin(); it != scene.end(); ++it) {
        const std::string& k = it.key();
        if (k == "objects")
            objects = &*it;
        else if (k == "templates")
            templates = &*it;
        else if (k == "resources")
            resources = &*it;
        else if (k != "name" && k != "main")
            fail("", k, "unknown key");
    }
    std::vector<Pending> pending;
    std::vector<SceneObject*> roots;
    world_.beginBuild();
    try {
        if (resources) loadResources(*resources);
        auto list = [&](const json* l, const char* key) -> const json& {
            static const json empty = json::array();
            if (!l) return empty;
            if (!l->is_array()) fail("", key, "expected a list");
            return *l;
        };
        // Checked in this order so that a bad file reports the same first fault as always.
        const json& objectList = list(objects, "objects");
        for (auto& node : objectList) roots.push_back(createTree(node, nullptr, false, pending));
        const json& templateList = list(templates, "templates");
        for (auto& node : templateList) {
            SceneObject* t = createTree(node, nullptr, true, pending);
            templates_[t->name()] = t;
        }
        for (auto& p : pending) {
            JsonFieldReader reader(*p.source, staged_, world_.resources(), ids_,
                                   {file_, *p.objectName, p.component->className()});
            p.component->visit(reader);
            reader.checkNoUnknownFields();
        }
        // Once every field of the description is in place: what a component needs of the objects
        // around it.
        for (auto& p : pending) {
            if (auto m = p.component->misplaced())
                fail(*p.objectName, p.component->className() + "." + m->field, m->what);
        }
    } catch (const nlohmann::json::exception& e) {
        // A value of an unexpected JSON type somewhere the checks above did not foresee.
        abandon();
        fail("", "", std::string("malformed description: ") + e.what());
    } catch (...) {
        abandon();
        throw;
    }
    // Only an accepted description changes the world's resources.
    world_.resources().addAll(staged_);
    staged_ = Resources();
    world_.endBuild(roots);
}

// Undoes a build that failed after beginBuild(). The loader's own records are cleared as well,
// because they point to objects the world has just been told to discard.
void SceneLoader::abandon() {
    // Nothing of a bad file stays behind, and nothing of it ever woke up.
    world_.abandonBuild(created_);
    created_.clear();
    ids_.clear();
    templates_.clear();
    staged_ = Resources();
}

// Does a complete build and throws it away, so validation and loading refuse by the same rules.
// Resource names are looked up in the scene and the scratch world, not in a running one.
Result<void> SceneLoader::validate(const json& scene, const ClassRegistry& registry,
                                   const std::string& fileName) {
    World scratch;
    SceneLoader loader(scratch, registry, fileName);
    return loader.load(scene);
}

}  // namespace runtime
