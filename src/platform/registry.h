// The registry of component classes: each script class of the game registers, next to its
// definition, its name, its base class, a factory, and the operations and properties that the
// scene core looks up by name at run time, or that scene files set.
//
//   const engine::ClassRegistration<w_c_seat> reg("w_c_seat", "w_item_use_common", [](auto& c) {
//       c.method("Init", &w_c_seat::Init);
//       c.field("w_open", &w_c_seat::w_open);
//       c.inject("itemController", &w_c_seat::itemController);
//   });
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/component.h"
#include "platform/field_codec.h"
#include "platform/value.h"

namespace engine {

class Component;
struct ClassInfo;

struct MethodInfo {
    std::string name;
    int arity = 0;
    std::function<CallResult(Component&, const Args&)> call;
};

struct PropertyInfo {
    std::string name;
    std::function<CallResult(Component&)> get;                                  // read by name
    std::function<CallResult(Component&, const Value&)> set;                    // written by name
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;  // set from a scene file
    bool injected = false;  // filled from the scene's bindings before the component starts
    std::string binding;    // the binding name that fills it
};

// Asks of two classes known only at run time whether one derives from the other: a pointer
// to the class thrown is caught by a handler for a pointer to any of its public bases.
struct TypeCheck {
    using Thrower = void (*)();
    Thrower throwPointer = nullptr;             // throws a null pointer to the class
    bool (*catchesPointer)(Thrower) = nullptr;  // whether that throw is caught as one to this class

    template <class T>
    static constexpr TypeCheck of() {
        return {&throwPointerTo<T>, &catchesPointerTo<T>};
    }

private:
    template <class T>
    [[noreturn]] static void throwPointerTo() {
        throw static_cast<T*>(nullptr);
    }
    template <class T>
    static bool catchesPointerTo(Thrower thrower) {
        try {
            thrower();
        } catch (T*) {
            return true;
        } catch (...) {
            return false;
        }
        return false;
    }
};

using ClassFactory = std::shared_ptr<Component> (*)();
// A class's binding function, its type forgotten until the class's own code calls it.
using ErasedBinding = void (*)();

// What the registry needs of a C++ class: constants, made at compile time, so that the hundreds
// of registrations before main run none of the class's own code.
struct ClassHooks {
    const std::type_info* type;
    ClassFactory create;  // null for an abstract class
    TypeCheck check;
    void (*bind)(ClassInfo&, ErasedBinding);  // runs the class's binding function on its builder

    template <class T>
    static constexpr ClassHooks of();
};

struct ClassInfo {
    std::string name;
    std::string baseName;
    const ClassInfo* base = nullptr;
    ClassFactory create = nullptr;
    TypeCheck type;
    std::map<std::string, MethodInfo, std::less<>> methods;
    std::map<std::string, PropertyInfo, std::less<>> properties;
    // Fills `methods` and `properties` the first time the class is asked about them. The
    // game registers hundreds of classes before main, and a phone's browser compiles each
    // class's binding code when it first runs: most classes are not met before the title.
    void (*bindThrough)(ClassInfo&, ErasedBinding) = nullptr;
    ErasedBinding binding = nullptr;

    // Runs the pending binding, once; every look-up below does it for each class it reads.
    void bind() const;
    // Looks through this class and its bases.
    const MethodInfo* findMethod(std::string_view name) const;
    const PropertyInfo* findProperty(std::string_view name) const;
    bool isA(std::string_view className) const;
    // Every injected property of the class and its bases.
    std::vector<const PropertyInfo*> injectedProperties() const;

private:
    mutable std::once_flag bound_;
};

// The base name of the classes that derive from the engine's component alone.
inline constexpr const char* kRootClassName = "Component";

class Registry {
public:
    // The game's classes; a registry of its own serves a test of faulty registrations.
    static Registry& instance();
    // `binding`, if any, is the class's function of a ClassBuilder of the class `hooks` were
    // made for (ClassRegistration pairs them); it runs on the first look-up of its operations.
    void declare(const char* name, const char* baseName, const ClassHooks& hooks, ErasedBinding binding = nullptr);
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;
    // One line for every registration whose base is not registered, is the class itself or
    // leads round in a circle, or whose C++ type does not derive from its base's; empty when
    // every class inherits what its base offers. A class with an unknown base would otherwise
    // quietly lose every operation and property of the base it meant.
    std::vector<std::string> verify() const;

private:
    void link() const;
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
    std::map<std::type_index, ClassInfo*> byType_;
    mutable bool linked_ = false;
};

// Calls an operation by name; an absent operation or a failing call is an error value.
CallResult callMethod(Component& c, std::string_view name, const Args& args = {});
bool hasMethod(const Component& c, std::string_view name);
CallResult getProperty(Component& c, std::string_view name);
CallResult setProperty(Component& c, std::string_view name, const Value& v);
bool hasProperty(const Component& c, std::string_view name);

namespace detail {

template <class T>
CallResult argAs(const Value& v, T& out) {
    if (const T* p = std::get_if<T>(&v)) {
        out = *p;
        return {};
    }
    if constexpr (std::is_same_v<T, float>) {
        if (const int* i = std::get_if<int>(&v)) {
            out = static_cast<float>(*i);
            return {};
        }
    }
    return CallResult::failure("argument of the wrong type");
}

template <class T>
Value toValue(const T& v) {
    if constexpr (std::is_constructible_v<Value, T>) return Value(v);
    else return Value();
}

}  // namespace detail

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class R, class C, class... A>
    void method(const std::string& name, R (C::*fn)(A...)) {
        MethodInfo m;
        m.name = name;
        m.arity = sizeof...(A);
        m.call = [fn](Component& c, const Args& args) -> CallResult {
            if (args.size() != sizeof...(A))
                return CallResult::failure("expects " + std::to_string(sizeof...(A)) + " arguments, got " +
                                           std::to_string(args.size()));
            return invoke(static_cast<T&>(c), fn, args, std::index_sequence_for<A...>{});
        };
        info_.methods[name] = std::move(m);
    }

    // A field that scene files may set and the registry may read and write by name.
    template <class F, class C>
    void field(const std::string& name, F C::*member) {
        PropertyInfo p;
        p.name = name;
        p.get = [member](Component& c) -> CallResult {
            if constexpr (std::is_constructible_v<Value, F>) {
                return {true, {}, Value(static_cast<T&>(c).*member)};
            } else {
                (void)member;
                (void)c;
                return CallResult::failure("property cannot be read by name");
            }
        };
        p.set = [member](Component& c, const Value& v) -> CallResult {
            if constexpr (std::is_constructible_v<Value, F>) {
                F tmp{};
                auto r = detail::argAs<F>(v, tmp);
                if (r.ok) static_cast<T&>(c).*member = tmp;
                return r;
            } else {
                (void)member;
                (void)c;
                (void)v;
                return CallResult::failure("property cannot be written by name");
            }
        };
        p.load = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldCodec<F>::load(static_cast<T&>(c).*member, j, ctx);
        };
        info_.properties[name] = std::move(p);
    }

    // A field filled from the scene's binding of the same name before the component starts.
    template <class F, class C>
    void inject(const std::string& name, F C::*member, const std::string& binding = "") {
        field(name, member);
        info_.properties[name].injected = true;
        info_.properties[name].binding = binding.empty() ? name : binding;
        info_.properties[name].set = [member](Component& c, const Value& v) -> CallResult {
            if (auto* obj = std::get_if<ObjRef>(&v)) {
                if constexpr (std::is_same_v<F, ObjRef>) {
                    static_cast<T&>(c).*member = *obj;
                    return {};
                }
            }
            if (auto* comp = std::get_if<Ref<Component>>(&v)) {
                if constexpr (IsRef<F>::value) {
                    using Target = typename IsRef<F>::type;
                    auto typed = std::dynamic_pointer_cast<Target>(comp->lock());
                    if (!typed) return CallResult::failure("binding of the wrong kind");
                    static_cast<T&>(c).*member = F(typed);
                    return {};
                }
            }
            return CallResult::failure("binding of the wrong kind");
        };
    }

private:
    template <class R, class C, class... A, size_t... I>
    static CallResult invoke(T& self, R (C::*fn)(A...), const Args& args, std::index_sequence<I...>) {
        std::tuple<std::decay_t<A>...> converted;
        CallResult r;
        ((r.ok ? (r = detail::argAs(args[I], std::get<I>(converted))) : r), ...);
        if (!r.ok) return r;
        if constexpr (std::is_void_v<R>) {
            (self.*fn)(std::get<I>(converted)...);
            return {};
        } else {
            return {true, {}, detail::toValue((self.*fn)(std::get<I>(converted)...))};
        }
    }

    ClassInfo& info_;
};

template <class T>
constexpr ClassHooks ClassHooks::of() {
    ClassFactory create = nullptr;
    if constexpr (!std::is_abstract_v<T>)
        create = [] { return std::static_pointer_cast<Component>(Component::make<T>()); };
    return {&typeid(T), create, TypeCheck::of<T>(), [](ClassInfo& info, ErasedBinding binding) {
                ClassBuilder<T> builder(info);
                reinterpret_cast<void (*)(ClassBuilder<T>&)>(binding)(builder);
            }};
}

template <class T>
inline constexpr ClassHooks kClassHooks = ClassHooks::of<T>();

// Registers class T before main. The binding is a function (a lambda that captures nothing,
// `[](auto& c) {...}`), so that registering copies pointers and nothing more.
template <class T>
struct ClassRegistration {
    ClassRegistration(const char* name, const char* baseName, void (*bind)(ClassBuilder<T>&) = nullptr) {
        Registry::instance().declare(name, baseName, kClassHooks<T>, reinterpret_cast<ErasedBinding>(bind));
    }
};

}  // namespace engine
