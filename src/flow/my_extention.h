// The shared helpers of the presentation layer: activation, colours, time texts, list helpers
// and 2D orientation.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/number_chars.h"

namespace engine {
class Image;
}

class MyExtention {
public:
    // Activation (a missing object is logged and skipped).
    static void SetActive(engine::GameObject* obj, bool active);
    static void SetActive(engine::Component* c, bool active);
    // Quietly does nothing for a missing object.
    static void CheckActive(engine::GameObject* obj, bool active);

    // Keeps the image's red, green and blue; sets its alpha.
    static void SetColor(engine::Image* image, float alpha);

    // Six upper-case hex digits, red first (8-bit channels, alpha ignored): "FF8000".
    static std::string ToColorCode(engine::Color c);
    // The text without its first `start` characters (UTF-8 characters, not bytes).
    static std::string Slice(const std::string& text, size_t start);
    // "#" + red and blue as at least two hex digits and green as at least one: "#FFA00".
    static std::string ColorToUInt(engine::Color c);
    static engine::Color UIntToColor(std::uint32_t u);

    // "hh:mm:ss"; the seconds keep their fraction until formatted, so they round to the nearest.
    static std::string CountToTime(double seconds);
    // "mm:ss" with whole seconds.
    static std::string CountToMinutesTime(double seconds);

    // Removes line feeds, spaces, ideographic spaces and tabs.
    static std::string XMLReplace(const std::string& text);
    // Whether the text contains any of the parts.
    static bool MultipleContains(const std::string& text, const std::vector<std::string>& parts);
    // Whether `a` lies within `range` degrees of `criteria`, the bounds held to 0..180.
    static bool RotationRange(float a, float criteria, float range);

    static bool HasFlag(std::int64_t value, std::int64_t flag) { return (value & flag) != 0; }
    template <class E>
        requires std::is_enum_v<E>
    static bool HasFlag(E value, E flag) {
        return HasFlag(static_cast<std::int64_t>(value), static_cast<std::int64_t>(flag));
    }

    // Turns `self` about Z to face the target; `forward` (0, 1) means the object's face is its top.
    static void LookAt2D(engine::GameObject* self, const engine::GameObject* target, engine::Vec2 forward = {1, 0});
    static void LookAt2D(engine::GameObject* self, engine::Vec2 point, engine::Vec2 forward = {1, 0});

    static std::string Join(const std::vector<int>& list);
    static std::string Join(const std::vector<std::string>& list);

    // Every T on the node and below (inactive objects only when asked), ordered by object name,
    // without the node's own.
    template <class T>
    static std::vector<T*> GetAllChildren(engine::GameObject* node, bool includeInactive);
    // The T of each direct child in order; nullptr for a child without one.
    template <class T>
    static std::vector<T*> GetChildrenWithoutGrandchildren(engine::GameObject* node);

    // Same count, not empty, and equal texts pair by pair. Two empty lists are not equal.
    template <class T>
    static bool ListEqual(const std::vector<T>& a, const std::vector<T>& b);

    // `count` swaps of two elements, each index drawn from 0 to size - 2 (the last one stays put).
    template <class T, class Rng>
    static void RandomSort(std::vector<T>& list, int count, Rng& rng);
    template <class T>
    static void RandomSort(std::vector<T>& list, int count);

private:
    template <class T>
    static std::string textOf(const T& v);
};

template <class T>
std::vector<T*> MyExtention::GetAllChildren(engine::GameObject* node, bool includeInactive) {
    std::vector<T*> found;
    if (!node) return found;
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
        if (!includeInactive && !o.activeInHierarchy()) return;
        if (&o != node)
            for (T* c : o.getComponents<T>()) found.push_back(c);
        for (auto& k : o.children()) walk(*k);
    };
    walk(*node);
    std::stable_sort(found.begin(), found.end(),
                     [](T* x, T* y) { return x->gameObject()->name() < y->gameObject()->name(); });
    return found;
}

template <class T>
std::vector<T*> MyExtention::GetChildrenWithoutGrandchildren(engine::GameObject* node) {
    std::vector<T*> found;
    if (!node) return found;
    for (auto& k : node->children()) found.push_back(k->getComponent<T>());
    return found;
}

template <class T>
std::string MyExtention::textOf(const T& v) {
    if constexpr (std::is_convertible_v<const T&, std::string>) {
        return std::string(v);
    } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        char buf[64];
        auto r = engine::toChars(buf, buf + sizeof buf, v);  // the shortest text that reads back the same
        return std::string(buf, r.ptr);
    } else {
        std::ostringstream s;
        s << v;
        return s.str();
    }
}

template <class T>
bool MyExtention::ListEqual(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size() || a.empty()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (textOf(a[i]) != textOf(b[i])) return false;
    return true;
}

template <class T, class Rng>
void MyExtention::RandomSort(std::vector<T>& list, int count, Rng& rng) {
    if (list.size() < 2) return;
    std::uniform_int_distribution<size_t> pick(0, list.size() - 2);
    for (int i = 0; i < count; ++i) std::swap(list[pick(rng)], list[pick(rng)]);
}

template <class T>
void MyExtention::RandomSort(std::vector<T>& list, int count) {
    std::random_device seed;
    std::mt19937 rng(seed());
    RandomSort(list, count, rng);
}
