// A call configured in a scene file: an operation of a component of another object, by name,
// with an optional argument. Buttons and triggers carry lists of them.
//
//   { "target": "/Controller/GameController", "component": "GameController",
//     "call": "LocationMove", "arg": "left" }
#pragma once
#include <string>

#include "platform/field_codec.h"
#include "platform/value.h"

namespace engine {

struct PersistentCall {
    ObjRef target;
    std::string component;
    std::string call;
    Value arg;
    bool hasArg = false;

    // Calls the operation on the first component of the target of that class; failures are logged.
    void invoke(const std::string& caller) const;
};

template <>
struct FieldCodec<PersistentCall> {
    static void load(PersistentCall& out, const nlohmann::json& j, LoadContext& ctx);
};

}  // namespace engine
