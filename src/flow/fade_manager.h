// Every scene change goes through the fader: darken, load, perhaps an arrival interstitial,
// brighten. It also fades a single image out on request.
//
// The darkening lasts the interval the caller gives; the brightening always one second. No
// arrival interstitial follows a departure from one of NoInterstitialSceneNames.
#pragma once
#include <string>
#include <vector>

#include "ads/video_ads.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/math.h"

namespace engine {
class Image;
}

class FadeManager : public engine::Component {
public:
    std::string NowScene;
    std::string OldScene;
    std::vector<std::string> NoInterstitialSceneNames{"TitleScene", "Game", "EndingScene"};
    bool isInterstitial = false;
    bool DebugMode = false;
    float fadeAlpha = 0;
    bool isFading = false;
    engine::Color fadeColor = engine::Color::black();

    engine::Event<> CompleteFadeOutHandler;

    void Awake() override;
    void OnDestroy() override;
    void OnGUI(engine::DrawList& out) override;
    // The debug panel's "Load Level" buttons take taps in debug builds only.
    bool raycastHit(engine::Vec2 worldPoint) const override;
    bool handlesClick() const override;
    void OnPointerClick(const engine::PointerEvent& e) override;

    // One change at a time: asked for while another runs, a change is ignored (with a log entry),
    // and no tap reaches the game from the first darkening to the end of the brightening,
    // except while an arrival interstitial shows (its card takes the taps).
    void LoadScene(const std::string& scene, float interval);
    bool changingScene() const { return changing_; }
    void MiniLoadScene(const std::string& scene, float interval);
    void FadeOutImage(engine::Image* image, float interval);
    engine::Routine TransFadeOut(engine::Image* image, float interval);

    void OnSceneLoaded(const std::string& scene);
    void OnMinigameSceneLoaded(const std::string& scene);
    void InterstitialCall();
    void InterstitialHandler(VideoAds* sender, VideoAds::INTERSTITIAL_RESULT result);

private:
    engine::Routine TransScene(std::string scene, float interval);
    engine::Routine TransSceneMini(std::string scene, float interval);
    engine::Routine OnSceneLoadedAds();
    // The scene-loaded subscriptions are one-shot; a load the engine refused never raises them.
    engine::Routine awaitLoad(std::string scene, std::string key);
    void subscribeSceneLoaded(const std::string& key, void (FadeManager::*handler)(const std::string&));
    void Interstitialng();
    void Interstitiaclose();
    void drawDebugPanel(engine::DrawList& out) const;
    // The scene whose "Load Level" button is under the point, if the panel is up.
    const std::string* debugSceneAt(engine::Vec2 worldPoint) const;
    // Starts a change unless one runs; false when it is refused.
    bool beginChange(const std::string& scene);
    void endChange();
    void holdTaps(bool on);

    bool changing_ = false;
    bool holdingTaps_ = false;
};
