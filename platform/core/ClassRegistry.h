#pragma once
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/core/ClassInfo.h"

namespace runtime {

// The component classes one world knows: their descriptions, and the names scene and bundle
// files use for them. Each world owns one; nothing of it is shared between worlds.
class ClassRegistry {
public:
    ClassRegistry() = default;
    ClassRegistry(ClassRegistry&&) = default;
    ClassRegistry& operator=(ClassRegistry&&) = default;

    // Files may name the class from now on.
    template <class T>
    void add(const std::string& name) {
        ClassInfo& info = describe<T>();
        if (!info.name.empty() && info.name != name) byName_.erase(info.name);
        info.name = name;
        byName_[name] = &info;
    }
    // The description of a class, made on first use (without a name when nothing added it).
    template <class T>
    const ClassInfo& of() {
        return describe<T>();
    }
    const ClassInfo* find(const std::string& name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second;
    }

private:
    template <class T>
    ClassInfo& describe() {
        auto& slot = byType_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<ClassInfo>(ClassInfo::describe<T>({}));
        return *slot;
    }

    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> byType_;
    std::map<std::string, const ClassInfo*> byName_;
};

// The runtime's own components: Animator, AudioSource, Button, ImageTarget, ...
void registerEngineClasses(ClassRegistry& registry);

}  // namespace runtime
