/*
 * Loads calls written in a scene file and carries them out by name when a button or trigger fires.
 * Loading reports faults to the load context; invoking finds the target and component afresh each
 * time and logs what fails.
 */
#include "platform/ui/persistent_call.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"

namespace engine {

void PersistentCall::invoke(const std::string& caller) const {
    GameObject* o = target.get();
    if (!o) {
        Log::write(caller + ": the target of " + component + "." + call + " is gone");
        return;
    }
    for (auto& c : o->components()) {
        // Destroyed components and those without class information are passed over, and isA
        // decides the match. The return after the call ends the search even when the call failed.
        if (c->isDestroyed() || !c->classInfo() || !c->classInfo()->isA(component)) continue;
        auto r = callMethod(*c, call, hasArg ? Args{arg} : Args{});
        if (!r.ok) Log::write(caller + ": " + r.error);
        return;
    }
    Log::write(caller + ": " + o->path() + " has no " + component);
}

void FieldCodec<PersistentCall>::load(PersistentCall& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j.contains("call") || !j["call"].is_string()) {
        ctx.error("a call needs a \"target\" and a \"call\"");
        return;
    }
    FieldCodec<ObjRef>::load(out.target, j["target"], ctx);
    out.call = j["call"].get<std::string>();
    out.component = j.value("component", std::string());
    if (j.contains("arg")) {
        const auto& a = j["arg"];
        out.hasArg = true;
        // The integer test must come before the general number test, which integers also pass and
        // which would store them as floats.
        if (a.is_boolean()) out.arg = a.get<bool>();
        else if (a.is_number_integer()) out.arg = a.get<int>();
        else if (a.is_number()) out.arg = a.get<float>();
        else if (a.is_string()) out.arg = a.get<std::string>();
        else {
            // The call itself stays loaded and will run without an argument.
            out.hasArg = false;
            ctx.error("the argument of a call must be a flag, a number or a text");
        }
    }
}

}  // namespace engine
