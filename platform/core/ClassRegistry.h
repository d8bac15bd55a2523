#pragma once
#include <map>
#include <string>

#include "platform/core/ClassInfo.h"

namespace runtime {

// Maps the class names that scene and bundle files use to the classes themselves.
class ClassRegistry {
public:
    template <class T>
    void add(const std::string& name) {
        ClassInfo& info = ClassInfo::of<T>();
        info.name = name;
        classes_[name] = &info;
    }
    const ClassInfo* find(const std::string& name) const {
        auto it = classes_.find(name);
        return it == classes_.end() ? nullptr : it->second;
    }

private:
    std::map<std::string, const ClassInfo*> classes_;
};

// The runtime's own components: Animator, AudioSource, Button, ImageTarget, ...
void registerEngineClasses(ClassRegistry& registry);

}  // namespace runtime
