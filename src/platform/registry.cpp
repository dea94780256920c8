#include "platform/registry.h"

#include "platform/component.h"
#include "platform/log.h"

namespace engine {

void ClassInfo::bind() const {
    std::call_once(bound_, [this] {
        // Every ClassInfo is made by the registry as a mutable object; only the look-ups see it const.
        auto& self = const_cast<ClassInfo&>(*this);
        if (self.bindThrough && self.binding) self.bindThrough(self, self.binding);
    });
}

const MethodInfo* ClassInfo::findMethod(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base) {
        c->bind();
        if (auto it = c->methods.find(n); it != c->methods.end()) return &it->second;
    }
    return nullptr;
}

const PropertyInfo* ClassInfo::findProperty(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base) {
        c->bind();
        if (auto it = c->properties.find(n); it != c->properties.end()) return &it->second;
    }
    return nullptr;
}

bool ClassInfo::isA(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c->name == n) return true;
    return false;
}

std::vector<const PropertyInfo*> ClassInfo::injectedProperties() const {
    std::vector<const PropertyInfo*> out;
    for (const ClassInfo* c = this; c; c = c->base) {
        c->bind();
        for (auto& [n, p] : c->properties)
            if (p.injected) out.push_back(&p);
    }
    return out;
}

Registry& Registry::instance() {
    static Registry r;
    return r;
}

void Registry::declare(const char* name, const char* baseName, const ClassHooks& hooks, ErasedBinding binding) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->baseName = baseName;
    info->create = hooks.create;
    info->type = hooks.check;
    info->bindThrough = hooks.bind;
    info->binding = binding;
    ClassInfo* declared = info.get();
    byType_.insert_or_assign(std::type_index(*hooks.type), declared);
    byName_[declared->name] = std::move(info);
    linked_ = false;
}

void Registry::link() const {
    if (linked_) return;
    for (auto& [n, info] : byName_) {
        auto it = byName_.find(info->baseName);
        info->base = it == byName_.end() || it->second.get() == info.get() ? nullptr : it->second.get();
    }
    linked_ = true;
}

const ClassInfo* Registry::find(std::string_view name) const {
    link();
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::find(std::type_index type) const {
    link();
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::verify() const {
    link();
    std::vector<std::string> problems;
    for (auto& [n, info] : byName_) {
        if (info->baseName == kRootClassName) continue;
        if (info->baseName == n) {
            problems.push_back("class \"" + n + "\" names itself as its base class");
            continue;
        }
        const ClassInfo* base = info->base;
        if (!base) {
            problems.push_back("class \"" + n + "\" names the base class \"" + info->baseName +
                               "\", which is not registered");
            continue;
        }
        // A circle never reaches the root; no chain is longer than the registry.
        size_t steps = 0;
        for (const ClassInfo* c = base; c && steps <= byName_.size(); c = c->base) ++steps;
        if (steps > byName_.size()) {
            problems.push_back("the base classes of \"" + n + "\" lead round in a circle");
            continue;
        }
        if (info->type.throwPointer && base->type.catchesPointer && !base->type.catchesPointer(info->type.throwPointer))
            problems.push_back("class \"" + n + "\" is registered with the base class \"" + info->baseName +
                               "\", but its C++ type does not derive from it");
    }
    return problems;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (auto& [n, i] : byName_) out.push_back(n);
    return out;
}

CallResult callMethod(Component& c, std::string_view name, const Args& args) {
    const ClassInfo* info = c.classInfo();
    const MethodInfo* m = info ? info->findMethod(name) : nullptr;
    if (!m) return CallResult::failure(c.className() + " has no operation " + std::string(name));
    try {
        auto r = m->call(c, args);
        if (!r.ok) r.error = c.className() + "." + std::string(name) + ": " + r.error;
        return r;
    } catch (const std::exception& e) {
        return CallResult::failure(c.className() + "." + std::string(name) + " failed: " + e.what());
    }
}

bool hasMethod(const Component& c, std::string_view name) { return c.classInfo() && c.classInfo()->findMethod(name); }

CallResult getProperty(Component& c, std::string_view name) {
    const PropertyInfo* p = c.classInfo() ? c.classInfo()->findProperty(name) : nullptr;
    if (!p) return CallResult::failure(c.className() + " has no property " + std::string(name));
    return p->get(c);
}

CallResult setProperty(Component& c, std::string_view name, const Value& v) {
    const PropertyInfo* p = c.classInfo() ? c.classInfo()->findProperty(name) : nullptr;
    if (!p) return CallResult::failure(c.className() + " has no property " + std::string(name));
    return p->set(c, v);
}

bool hasProperty(const Component& c, std::string_view name) {
    return c.classInfo() && c.classInfo()->findProperty(name);
}

}  // namespace engine
