// The game's outward links: the store, privacy and social pages, sharing the game, the support
// mail, the analytics hook, and two helpers that fade an image with a myFade.
#pragma once
#include <string>

#include "platform/component.h"

namespace engine {
class GameObject;
class SystemServices;
class World;
}  // namespace engine

class Utilitie : public engine::Component {
public:
    // Percent-encodes everything but the unreserved characters (letters, digits, - _ . ~).
    static std::string EscapeDataString(const std::string& text);

    void Awake() override;
    void OnDestroy() override;

    // The outward links open through the services of the given world.
    static void sns_open(engine::World& world, const std::string& sns);
    static void store_open(engine::World& world);
    static void privacy_open(engine::World& world);
    // Shares the game with its icon (the icon is copied to the data folder first).
    void Android_sns_Send();
    void iOS_sns_Send();
    static void OpenMailer(engine::World& world);
    // The one analytics hook. This build sends no analytics, so it does nothing.
    static void FireLog(const std::string& str);

    static void FadeIn(engine::GameObject* obj);
    static void FadeOut(engine::GameObject* obj, bool isdestroy);

private:
    static engine::SystemServices* system(engine::World& world);
    bool isInstance_ = false;
};
