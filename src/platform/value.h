// The values that travel through the registry: arguments and results of operations called
// by name, and properties read and written by name.
#pragma once
#include <string>
#include <variant>
#include <vector>

#include "platform/ref.h"

namespace engine {

class GameObject;
class Component;
using ObjRef = Ref<GameObject>;
using ObjList = std::vector<ObjRef>;

using Value = std::variant<std::monostate, bool, int, float, std::string, ObjRef, ObjList, Ref<Component>>;
using Args = std::vector<Value>;

// The outcome of a call by name: an error value instead of an exception, so callers can log it.
struct CallResult {
    bool ok = true;
    std::string error;
    Value value;
    static CallResult failure(std::string why) { return {false, std::move(why), {}}; }
};

}  // namespace engine
