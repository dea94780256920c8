/*
 * Reads colours, lists of floats and references from the JSON of a scene file. Plain values are
 * set at once; a reference is only parsed at first, and a closure queued in ctx.deferred looks its
 * object up once the file is built, so it may name one that comes later. The closures copy the
 * path, owner and place, since ctx moves on to other fields, but refer to the target field and ctx
 * itself, which must both stay where they are until then.
 */
#include "platform/field_codec.h"

#include <cstdio>

#include "platform/component.h"
#include "platform/game_object.h"

namespace engine {

std::shared_ptr<Component> sharedComponent(Component* c) { return c ? c->shared_from_this() : nullptr; }

// Fewer than n numbers will do, down to two: [1, 2] for a Vec3 leaves z as it was. `out` must
// point at n floats in a row.
bool detail::loadFloats(const nlohmann::json& j, float* out, size_t n, LoadContext& ctx) {
    if (!j.is_array() || j.size() < 2 || j.size() > n) {
        ctx.error("expected a list of " + std::to_string(n) + " numbers");
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            ctx.error("expected numbers");
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

void FieldCodec<Color>::load(Color& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        int n = 0;
        // The length picks the format, and other lengths leave n at 0 and fail below. "#ff8000"
        // gives 255, 128, 0 and keeps a at 255, so it becomes about (1, 0.502, 0, 1).
        if (s.size() == 7) n = std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b);
        else if (s.size() == 9) n = std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a);
        if (n < 3) {
            ctx.error("expected a colour as #rrggbb or #rrggbbaa");
            return;
        }
        out = {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
        return;
    }
    // Channels gather in v, so a bad one leaves the colour untouched; a list of three keeps alpha
    // at 1.
    float v[4] = {out.r, out.g, out.b, 1};
    if (!j.is_array() || j.size() < 3 || j.size() > 4) {
        ctx.error("expected a colour [r, g, b, a]");
        return;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return ctx.error("expected colour channels as numbers");
        v[i] = j[i].get<float>();
    }
    out = {v[0], v[1], v[2], v[3]};
}

namespace {
// False for null without an error: the field simply keeps what it had.
bool refPath(const nlohmann::json& j, std::string& path, std::string& component, LoadContext& ctx) {
    if (j.is_null()) return false;
    if (j.is_string()) {
        path = j.get<std::string>();
        return true;
    }
    if (j.is_object() && j.contains("$ref") && j["$ref"].is_string()) {
        path = j["$ref"].get<std::string>();
        if (j.contains("component") && j["component"].is_string()) component = j["component"].get<std::string>();
        return true;
    }
    ctx.error("expected a reference (a path, or {\"$ref\": path})");
    return false;
}
}  // namespace

void FieldCodec<ObjRef>::load(ObjRef& out, const nlohmann::json& j, LoadContext& ctx) {
    std::string path, component;
    if (!refPath(j, path, component, ctx)) return;
    GameObject* from = ctx.owner;
    std::string place = ctx.place;
    ctx.deferred.push_back([&out, path, from, place, &ctx] {
        GameObject* o = ctx.resolve(path, from);
        if (!o) {
            ctx.errors.push_back({"", ctx.file + ": " + place, "no object at \"" + path + "\""});
            return;
        }
        out = o->ref();
    });
}

void loadComponentRef(std::function<bool(Component*)> tryAssign, const nlohmann::json& j, LoadContext& ctx) {
    std::string path, component;
    if (!refPath(j, path, component, ctx)) return;
    GameObject* from = ctx.owner;
    std::string place = ctx.place;
    ctx.deferred.push_back([tryAssign, path, component, from, place, &ctx] {
        GameObject* o = ctx.resolve(path, from);
        if (!o) {
            ctx.errors.push_back({"", ctx.file + ": " + place, "no object at \"" + path + "\""});
            return;
        }
        // An empty class name lets each component be tried; a named one must still pass tryAssign,
        // or the error below is recorded.
        for (auto& c : o->components())
            if ((component.empty() || c->className() == component) && tryAssign(c.get())) return;
        ctx.errors.push_back({"", ctx.file + ": " + place,
                              "\"" + path + "\" has no component " +
                                  (component.empty() ? std::string("of the field's kind") : component)});
    });
}

}  // namespace engine
