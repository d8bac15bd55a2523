#include "platform/core/SceneLoader.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Listener.h"
#include "platform/core/World.h"
#include "platform/image/Sprite.h"

namespace runtime {

using nlohmann::json;

namespace {

constexpr std::size_t kMaxDepth = 64;
constexpr std::size_t kMaxObjects = 100000;

// Reads a component's fields from its JSON object. Every key of the object must be a
// described field; the loader reports the first that is not.
class JsonFieldReader final : public FieldVisitor {
public:
    using Fail = std::function<void(const std::string& field, const std::string& what)>;
    JsonFieldReader(const json& source, World& world, const std::map<std::string, SceneObject*>& ids, Fail fail)
        : src_(source), world_(world), ids_(ids), fail_(std::move(fail)) {}

    std::set<std::string> seen{"type", "enabled"};

    void field(const char* name, bool& v) override {
        if (auto* j = take(name)) v = j->is_boolean() ? j->get<bool>() : (fail_(name, "expected true or false"), v);
    }
    void field(const char* name, int& v) override {
        if (auto* j = take(name)) {
            if (!j->is_number_integer()) fail_(name, "expected an integer");
            auto x = j->get<long long>();
            if (x < INT32_MIN || x > INT32_MAX) fail_(name, "integer out of range");
            v = static_cast<int>(x);
        }
    }
    void field(const char* name, float& v) override {
        if (auto* j = take(name)) v = j->is_number() ? j->get<float>() : (fail_(name, "expected a number"), v);
    }
    void field(const char* name, std::string& v) override {
        if (auto* j = take(name)) v = j->is_string() ? j->get<std::string>() : (fail_(name, "expected a text"), v);
    }
    void field(const char* name, glm::vec3& v) override {
        if (auto* j = take(name)) v = vec3(*j, name);
    }
    void field(const char* name, std::shared_ptr<const AudioClip>& v) override {
        if (auto* j = take(name)) v = resource(*j, name, [&](const auto& n) { return world_.resources().audio(n); });
    }
    void field(const char* name, std::shared_ptr<const VideoClip>& v) override {
        if (auto* j = take(name)) v = resource(*j, name, [&](const auto& n) { return world_.resources().video(n); });
    }
    void field(const char* name, std::shared_ptr<const Material>& v) override {
        if (auto* j = take(name)) v = resource(*j, name, [&](const auto& n) { return world_.resources().material(n); });
    }
    void field(const char* name, std::shared_ptr<const Sprite>& v) override {
        if (auto* j = take(name)) v = resource(*j, name, [&](const auto& n) { return world_.resources().sprite(n); });
    }
    void field(const char* name, std::vector<Listener>& v) override {
        auto* j = take(name);
        if (!j) return;
        if (!j->is_array()) fail_(name, "expected a list of listeners");
        v.clear();
        for (auto& item : *j) {
            if (!item.is_object() || !item.contains("method") || !item["method"].is_string())
                fail_(name, "a listener needs \"ref\", \"component\" and \"method\"");
            Listener l;
            Object* target = resolve(item, name, nullptr);
            auto* c = dynamic_cast<Component*>(target);
            if (!c) fail_(name, "a listener's \"ref\" must name a component");
            l.target = c;
            l.method = item["method"].get<std::string>();
            if (!hasMethod(*c, l.method))
                fail_(name, fmt::format("{} has no method {}", c->className(), l.method));
            if (item.contains("args")) {
                if (!item["args"].is_array()) fail_(name, "\"args\" must be a list");
                for (auto& a : item["args"]) l.args.push_back(value(a, name));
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
        if (!j->is_array()) fail_(name, "expected a list of references");
        list.resize(j->size());
        for (std::size_t i = 0; i < j->size(); ++i)
            list.at(i).reset((*j)[i].is_null() ? nullptr : resolve((*j)[i], name, &kind));
    }

private:
    const json& src_;
    World& world_;
    const std::map<std::string, SceneObject*>& ids_;
    Fail fail_;

    const json* take(const char* name) {
        seen.insert(name);
        auto it = src_.find(name);
        return it == src_.end() ? nullptr : &*it;
    }
    glm::vec3 vec3(const json& j, const char* name) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
            fail_(name, "expected [x, y, z]");
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }
    template <class Find>
    auto resource(const json& j, const char* name, Find find) -> decltype(find(std::string())) {
        if (j.is_null()) return nullptr;
        if (!j.is_object() || !j.contains("resource") || !j["resource"].is_string())
            fail_(name, "expected {\"resource\": \"name\"}");
        auto r = find(j["resource"].get<std::string>());
        if (!r) fail_(name, "unknown resource " + j["resource"].get<std::string>());
        return r;
    }
    Value value(const json& a, const char* name) {
        if (a.is_boolean()) return a.get<bool>();
        if (a.is_number_integer()) return static_cast<int>(a.get<long long>());
        if (a.is_number()) return a.get<float>();
        if (a.is_string()) return a.get<std::string>();
        fail_(name, "an argument must be a boolean, number or text");
        return {};
    }
    Object* resolve(const json& j, const char* name, const RefKind* kind) {
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
            fail_(name, "expected {\"ref\": \"objectId\"}");
        auto id = j["ref"].get<std::string>();
        auto it = ids_.find(id);
        if (it == ids_.end()) fail_(name, "unknown object id " + id);
        SceneObject* o = it->second;
        Object* target = nullptr;
        if (j.contains("component")) {
            if (!j["component"].is_string()) fail_(name, "\"component\" must be a class name");
            auto cls = j["component"].get<std::string>();
            target = cls == "Transform" ? &o->transform() : static_cast<Object*>(o->getComponent(cls));
            if (!target) fail_(name, fmt::format("object {} has no {}", id, cls));
        } else {
            target = kind ? kind->fromObject(o) : o;
            if (!target) fail_(name, fmt::format("object {} has no {}", id, kind ? kind->typeName : "component"));
        }
        if (kind && !kind->accepts(target)) fail_(name, fmt::format("object {} does not fit this field", id));
        return target;
    }
};

}  // namespace

struct SceneLoader::Pending {
    Component* component;
    const json* source;
    std::string objectName;
};

void SceneLoader::fail(const std::string& object, const std::string& field, const std::string& what) const {
    std::string where = file_;
    if (!object.empty()) where += ": object " + object;
    if (!field.empty()) where += ": field " + field;
    throw SceneError(where + ": " + what);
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
    for (auto& e : list("audio"))
        world_.resources().add(std::make_shared<const AudioClip>(AudioClip{named(e, "audio"), length(e, "audio")}));
    for (auto& e : list("video"))
        world_.resources().add(std::make_shared<const VideoClip>(VideoClip{named(e, "video"), length(e, "video")}));
    for (auto& e : list("materials"))
        world_.resources().add(std::make_shared<const Material>(Material{named(e, "materials")}));
    for (auto& e : list("sprites")) {
        auto s = std::make_shared<Sprite>();
        s->name = named(e, "sprites");
        std::string name = s->name;
        world_.resources().add(name, std::move(s));
    }
}

SceneObject* SceneLoader::createTree(const json& node, SceneObject* parent, bool isTemplate,
                                     std::vector<Pending>& pending) {
    if (!node.is_object()) fail("", "objects", "each object must be a JSON object");
    static const std::set<std::string> keys{"id", "name", "tag", "active", "transform", "components", "children"};
    std::string name = node.value("name", std::string());
    if (!node.contains("name") || !node["name"].is_string()) fail(node.value("id", "?"), "name", "missing name");
    for (auto& [k, v] : node.items())
        if (!keys.count(k)) fail(name, k, "unknown key");
    if (ids_.size() >= kMaxObjects) fail(name, "", "too many objects");
    SceneObject* o = world_.createObject(name, parent ? &parent->transform() : nullptr, isTemplate);
    if (!parent) created_.push_back(o);
    if (node.contains("id")) {
        if (!node["id"].is_string()) fail(name, "id", "expected a text");
        auto id = node["id"].get<std::string>();
        if (!ids_.emplace(id, o).second) fail(name, "id", "duplicate id " + id);
    }
    if (node.contains("tag")) {
        if (!node["tag"].is_string()) fail(name, "tag", "expected a text");
        o->setTag(node["tag"].get<std::string>());
    }
    if (node.contains("active")) {
        if (!node["active"].is_boolean()) fail(name, "active", "expected true or false");
        o->active_ = node["active"].get<bool>();
        o->refreshHierarchy();
    }
    if (node.contains("transform")) {
        auto& t = node["transform"];
        if (!t.is_object()) fail(name, "transform", "expected an object");
        auto vec = [&](const char* key, glm::vec3 fallback) {
            auto it = t.find(key);
            if (it == t.end()) return fallback;
            if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
                !(*it)[2].is_number())
                fail(name, std::string("transform.") + key, "expected [x, y, z]");
            return glm::vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
        };
        for (auto& [k, v] : t.items())
            if (k != "position" && k != "rotation" && k != "scale") fail(name, "transform." + k, "unknown key");
        o->transform().localPosition = vec("position", glm::vec3(0.f));
        o->transform().localRotation = glm::quat(glm::radians(vec("rotation", glm::vec3(0.f))));
        o->transform().localScale = vec("scale", glm::vec3(1.f));
    }
    if (node.contains("components")) {
        auto& cs = node["components"];
        if (!cs.is_array()) fail(name, "components", "expected a list");
        for (auto& c : cs) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                fail(name, "components", "each component needs a \"type\"");
            auto type = c["type"].get<std::string>();
            const ClassInfo* info = registry_.find(type);
            if (!info || type == "Transform") fail(name, "type", "unknown class " + type);
            o->attach(info->create(), *info);
            Component* added = o->components().back().get();
            world_.componentAdded(*added);
            if (c.contains("enabled")) {
                if (!c["enabled"].is_boolean()) fail(name, type + ".enabled", "expected true or false");
                added->Component::setEnabled(c["enabled"].get<bool>());
            }
            pending.push_back({added, &c, name});
        }
    }
    if (node.contains("children")) {
        auto& ch = node["children"];
        if (!ch.is_array()) fail(name, "children", "expected a list");
        for (auto& c : ch) createTree(c, o, isTemplate, pending);
    }
    return o;
}

namespace {
std::size_t depthOf(const json& j, std::size_t depth) {
    if (depth > kMaxDepth) return depth;
    std::size_t deepest = depth;
    if (j.is_object() || j.is_array())
        for (auto& c : j) deepest = std::max(deepest, depthOf(c, depth + 1));
    return deepest;
}
}  // namespace

void SceneLoader::load(const json& scene) {
    if (!scene.is_object()) fail("", "", "a scene must be a JSON object");
    if (depthOf(scene, 0) > kMaxDepth) fail("", "", "nesting deeper than 64 levels");
    for (auto& [k, v] : scene.items())
        if (k != "name" && k != "objects" && k != "templates" && k != "resources" && k != "main")
            fail("", k, "unknown key");
    std::vector<Pending> pending;
    std::vector<SceneObject*> roots;
    world_.beginBuild();
    try {
        if (auto it = scene.find("resources"); it != scene.end()) loadResources(*it);
        auto list = [&](const char* key) -> const json& {
            static const json empty = json::array();
            auto it = scene.find(key);
            if (it == scene.end()) return empty;
            if (!it->is_array()) fail("", key, "expected a list");
            return *it;
        };
        for (auto& node : list("objects")) roots.push_back(createTree(node, nullptr, false, pending));
        for (auto& node : list("templates")) {
            SceneObject* t = createTree(node, nullptr, true, pending);
            templates_[t->name()] = t;
        }
        for (auto& p : pending) {
            std::string className = p.component->className();
            JsonFieldReader reader(*p.source, world_, ids_, [&](const std::string& field, const std::string& what) {
                fail(p.objectName, className + "." + field, what);
            });
            p.component->visit(reader);
            for (auto& [k, v] : p.source->items())
                if (!reader.seen.count(k)) fail(p.objectName, className + "." + k, "unknown field");
        }
    } catch (const nlohmann::json::exception& e) {
        // A value of an unexpected JSON type somewhere the checks above did not foresee.
        abandon();
        fail("", "", std::string("malformed description: ") + e.what());
    } catch (...) {
        abandon();
        throw;
    }
    world_.endBuild(roots);
}

void SceneLoader::abandon() {
    // Nothing of a bad file stays behind, and nothing of it ever woke up.
    world_.abandonBuild(created_);
    created_.clear();
    ids_.clear();
    templates_.clear();
}

void SceneLoader::validate(const json& scene, const ClassRegistry& registry, const std::string& fileName) {
    World scratch;
    SceneLoader loader(scratch, registry, fileName);
    loader.load(scene);
}

}  // namespace runtime
