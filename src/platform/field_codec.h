// How scene files set component fields: numbers, texts, flags, vectors, colours, references
// to objects and components of the same file, and lists of these.
//
// References are written as a path: "/UI/Itembox" from the scene's roots, "Hiddens/WinA"
// from the object that holds the component, "." for that object itself and ".." for its
// parent. A component reference adds the class name: {"$ref": "/Utili/Bloker", "component": "Bloker"}.
#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/error.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/value.h"

namespace engine {

class GameObject;
class Component;

struct LoadContext {
    std::string file;   // the scene file being read
    std::string place;  // the object and field being set, for messages
    GameObject* owner = nullptr;
    std::function<GameObject*(const std::string& path, GameObject* from)> resolve;
    std::vector<std::function<void()>> deferred;  // reference look-ups, run once the file is built
    std::vector<Error> errors;                    // each "file: place" and what is wrong there

    void error(const std::string& what) { errors.push_back({"", file + ": " + place, what}); }
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using type = T;
};

template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static void load(bool& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_boolean()) out = j.get<bool>();
        else if (j.is_number_integer()) out = j.get<int>() != 0;
        else ctx.error("expected true or false");
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void load(T& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_number()) out = j.get<T>();
        else ctx.error("expected a number");
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void load(T& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_number_integer()) out = static_cast<T>(j.get<int>());
        else ctx.error("expected the number of an enumeration value");
    }
};

template <>
struct FieldCodec<std::string> {
    static void load(std::string& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_string()) out = j.get<std::string>();
        else if (j.is_null()) out.clear();
        else ctx.error("expected a text");
    }
};

namespace detail {
bool loadFloats(const nlohmann::json& j, float* out, size_t n, LoadContext& ctx);
}

template <>
struct FieldCodec<Vec2> {
    static void load(Vec2& out, const nlohmann::json& j, LoadContext& ctx) { detail::loadFloats(j, &out.x, 2, ctx); }
};
template <>
struct FieldCodec<Vec3> {
    static void load(Vec3& out, const nlohmann::json& j, LoadContext& ctx) { detail::loadFloats(j, &out.x, 3, ctx); }
};
template <>
struct FieldCodec<Color> {
    // [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void load(Color& out, const nlohmann::json& j, LoadContext& ctx);
};

template <>
struct FieldCodec<ObjRef> {
    static void load(ObjRef& out, const nlohmann::json& j, LoadContext& ctx);
};

std::shared_ptr<Component> sharedComponent(Component* c);

// A reference to a component on another object of the file: the first component of the
// object (of the named class, when one is named) that `tryAssign` accepts.
void loadComponentRef(std::function<bool(Component*)> tryAssign, const nlohmann::json& j, LoadContext& ctx);

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<!std::is_same_v<T, GameObject>>> {
    static void load(Ref<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        loadComponentRef(
            [&out](Component* c) {
                auto typed = std::dynamic_pointer_cast<T>(sharedComponent(c));
                if (!typed) return false;
                out = Ref<T>(typed);
                return true;
            },
            j, ctx);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void load(std::vector<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.error("expected a list");
            return;
        }
        // Elements may hold references resolved later, so the list must not move afterwards.
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::load(out[i], j[i], ctx);
    }
};

template <class V>
struct FieldCodec<std::map<std::string, V>> {
    static void load(std::map<std::string, V>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.error("expected an object");
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) FieldCodec<V>::load(out[it.key()], it.value(), ctx);
    }
};

}  // namespace engine
