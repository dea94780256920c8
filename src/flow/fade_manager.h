// Every scene change goes through the fader: darken, load, perhaps an arrival interstitial,
// brighten. It also fades a single image out on request.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/event.h"

namespace engine {
class Image;
}

class FadeManager : public engine::Component {
public:
    engine::Event<> CompleteFadeOutHandler;

    void LoadScene(const std::string& scene, float interval);
    void MiniLoadScene(const std::string& scene, float interval);
    void FadeOutImage(engine::Image* image, float interval);
    engine::Routine TransFadeOut(engine::Image* image, float interval);
};
