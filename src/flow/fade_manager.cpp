/*
 * Covers the screen with a flat colour, changes the scene behind it and uncovers it again.
 * LoadScene goes through TransScene, then OnSceneLoaded shows an interstitial or goes straight on,
 * and OnSceneLoadedAds lifts the cover. MiniLoadScene makes the trip in white and shows no
 * interstitial. Both start in beginChange and finish in endChange, so one change runs at a time
 * and taps are held meanwhile, except while the interstitial is up. The routines keep fadeAlpha,
 * fadeColor and isFading up to date, and OnGUI draws the cover from them.
 */
#include "flow/fade_manager.h"

#include <algorithm>

#include "ads/ad_banner.h"
#include "ads/utilitie.h"
#include "data/singleton.h"
#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "platform/tween.h"
#include "platform/ui/image.h"
#include "platform/world.h"

namespace {

const std::string kSceneLoadedKey = "FadeManager.OnSceneLoaded";
const std::string kMinigameLoadedKey = "FadeManager.OnMinigameSceneLoaded";
const std::string kInterstitialKey = "FadeManager.InterstitialHandler";

// Share of the way through a fade of `interval` seconds after `t` seconds.
float progress(float t, float interval) { return interval > 0 ? engine::clamp01(t / interval) : 1.0f; }

float delta(const engine::World& w) { return static_cast<float>(w.deltaTime()); }

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

}  // namespace

void FadeManager::Awake() {
    // The first fader becomes the world's instance; a later one destroys its object and returns
    // before it is marked to survive scene loads.
    if (!Singleton<FadeManager>::claim(this)) {
        world().destroy(gameObject());
        return;
    }
    world().dontDestroyOnLoad(gameObject());
    // No scene holds the fader, so a developer asks for its panel in the settings.
    if (kDebugBuild && world().services().settings && world().services().settings->get("DEBUG_FADE_PANEL") == "1")
        DebugMode = true;
}

// ---------------------------------------------------------------- scene changes

bool FadeManager::beginChange(const std::string& scene) {
    // A request made during a running change is logged and dropped, not queued. A caller that gets
    // true must see to it that endChange is reached.
    if (changing_) {
        engine::Log::write("FadeManager: シーン切り替え中のため " + scene + " への切り替えは行いません。");
        return false;
    }
    changing_ = true;
    holdTaps(true);
    return true;
}

void FadeManager::endChange() {
    holdTaps(false);
    changing_ = false;
}

void FadeManager::holdTaps(bool on) {
    // Passing on changes alone keeps the holdInput calls paired: a second holdTaps(true) sends
    // nothing, so one holdTaps(false) releases the input.
    if (holdingTaps_ == on) return;
    holdingTaps_ = on;
    world().holdInput(on);
}

// A fader destroyed in the middle of a change would otherwise leave the input held. One that holds
// nothing, such as the duplicate turned away in Awake, releases nothing.
void FadeManager::OnDestroy() { holdTaps(false); }

void FadeManager::LoadScene(const std::string& scene, float interval) {
    if (!beginChange(scene)) return;
    // Read now, before the load replaces the active scene. Leaving a scene listed in
    // NoInterstitialSceneNames makes isInterstitial false; leaving another makes it true.
    OldScene = world().activeSceneName();
    isInterstitial = std::find(NoInterstitialSceneNames.begin(), NoInterstitialSceneNames.end(), OldScene) ==
                     NoInterstitialSceneNames.end();
    startRoutine(TransScene(scene, interval));
    if (AdBanner* banner = Singleton<AdBanner>::Instance(world())) banner->BannerHide();
}

void FadeManager::subscribeSceneLoaded(const std::string& key, void (FadeManager::*handler)(const std::string&)) {
    auto self = refAs<FadeManager>();
    engine::World* w = &world();
    w->sceneLoaded.add(key, [self, handler, key, w](const std::string& scene) {
        if (FadeManager* f = self.get()) (f->*handler)(scene);
        else w->sceneLoaded.remove(key);
    });
}

engine::Routine FadeManager::awaitLoad(std::string scene, std::string key) {
    co_await engine::waitUntil([this] { return !world().sceneLoadPending(); });
    // OnSceneLoaded and OnMinigameSceneLoaded both remove their key first, so a key still present
    // once nothing is pending means the event never came.
    if (!world().sceneLoaded.contains(key)) co_return;
    // The engine refused the scene and the current one stays: drop the one-shot subscription
    // and lift the overlay rather than leave the player in front of a black screen.
    world().sceneLoaded.remove(key);
    engine::Log::write("FadeManager: " + scene + " を読み込めないため現在のシーンに戻ります。");
    // The black change has no routine left to lift its cover, so one is started here, which also
    // reaches endChange. TransSceneMini is still running and fades back by itself.
    if (key == kSceneLoadedKey) startRoutine(OnSceneLoadedAds());
}

// The scene name is taken by value because the routine outlives the caller's string.
engine::Routine FadeManager::TransScene(std::string scene, float interval) {
    isFading = true;
    float t = 0;
    // With an interval of 1, the alpha is 0.25 after 0.25 seconds. With 0 the loop still runs once
    // at t = 0, where progress gives 1, so the cover goes to full strength at once.
    while (t <= interval) {
        fadeAlpha = engine::lerp(0.0f, 1.0f, progress(t, interval));
        t += delta(world());
        co_await engine::nextFrame();
    }
    engine::Log::write("TransSceneTransSceneTransScene");
    // Subscribed before the load is asked for, so the event is heard even if it is raised inside
    // loadScene.
    subscribeSceneLoaded(kSceneLoadedKey, &FadeManager::OnSceneLoaded);
    world().loadScene(scene);
    startRoutine(awaitLoad(scene, kSceneLoadedKey));
}

void FadeManager::OnSceneLoaded(const std::string& /*scene*/) {
    // Left in place, the subscription would run this again at the next scene load, one made by
    // MiniLoadScene included.
    world().sceneLoaded.remove(kSceneLoadedKey);
    // The panel is drawn over the new scene, so it is also in front of it for taps.
    gameObject()->setAsLastSibling();
    engine::Log::write("OnSceneLoadedOnSceneLoaded");
    NowScene = world().activeSceneName();
    // The cover keeps its last alpha, with isFading still true, until OnSceneLoadedAds starts, so
    // the new scene stays covered while the interstitial shows.
    if (isInterstitial) {
        InterstitialCall();
    } else {
        engine::Log::write("インステ動画再生しません。");
        startRoutine(OnSceneLoadedAds());
    }
}

void FadeManager::InterstitialCall() {
    VideoAds* ads = Singleton<VideoAds>::Instance(world());
    if (!ads || !ads->isAvailable_Interstitial()) {
        engine::Log::write("インタースティシャル動画在庫なし");
        startRoutine(OnSceneLoadedAds());
        return;
    }
    // The card takes the player's taps while it shows.
    holdTaps(false);
    // Subscribed before the show, so even a result raised at once is heard.
    auto self = refAs<FadeManager>();
    ads->onInterstitialHandler.add(kInterstitialKey, [self](VideoAds* sender, VideoAds::INTERSTITIAL_RESULT r) {
        if (FadeManager* f = self.get()) f->InterstitialHandler(sender, r);
        else if (sender) sender->onInterstitialHandler.remove(kInterstitialKey);
    });
    VideoAds::InterstitialShow(world());
}

void FadeManager::InterstitialHandler(VideoAds* sender, VideoAds::INTERSTITIAL_RESULT result) {
    // With the subscription gone, a later result does not start another fade-in here. A null
    // sender falls back to the remembered instance, which existing() looks up without creating
    // one.
    if (VideoAds* ads = sender ? sender : Singleton<VideoAds>::existing(world()))
        ads->onInterstitialHandler.remove(kInterstitialKey);
    bool failed = result == VideoAds::INTERSTITIAL_RESULT::FAILED;
    engine::Log::write(std::string("INTERSTITIAL_RESULT === ") + (failed ? "FAILED" : "CLOSE"));
    if (failed) Interstitialng();
    else Interstitiaclose();
}

void FadeManager::Interstitialng() {
    engine::Log::write("Interstitial動画再生できません。");
    // Takes back the hold that InterstitialCall gave up, for the second the cover needs to lift.
    // changing_ stayed true all along, so this fader accepted no other change in between.
    holdTaps(true);
    isInterstitial = false;
    startRoutine(OnSceneLoadedAds());
}

void FadeManager::Interstitiaclose() {
    engine::Log::write("Interstitial動画再生 Close。");
    holdTaps(true);
    isInterstitial = false;
    startRoutine(OnSceneLoadedAds());
    Utilitie::FireLog("InterstitiailCall");
}

engine::Routine FadeManager::OnSceneLoadedAds() {
    // Always one second, whatever the darkening took.
    float t = 0;
    while (t <= 1.0f) {
        fadeAlpha = engine::lerp(1.0f, 0.0f, engine::clamp01(t));
        t += delta(world());
        co_await engine::nextFrame();
    }
    // Cleared before endChange lets the next change in, so this routine cannot switch off the
    // cover of a newer fade.
    isFading = false;
    endChange();
}

// ---------------------------------------------------------------- the white variant

void FadeManager::MiniLoadScene(const std::string& scene, float interval) {
    // Unlike LoadScene, this leaves OldScene and isInterstitial alone and does not hide the
    // banner.
    if (!beginChange(scene)) return;
    startRoutine(TransSceneMini(scene, interval));
}

engine::Routine FadeManager::TransSceneMini(std::string scene, float interval) {
    // Set back to black at the end, because TransScene does not choose a colour of its own.
    fadeColor = engine::Color::white();
    isFading = true;
    float t = 0;
    while (t <= interval) {
        fadeAlpha = engine::lerp(0.0f, 1.0f, progress(t, interval));
        t += delta(world());
        co_await engine::nextFrame();
    }
    subscribeSceneLoaded(kMinigameLoadedKey, &FadeManager::OnMinigameSceneLoaded);
    world().loadScene(scene);
    startRoutine(awaitLoad(scene, kMinigameLoadedKey));
    // The fader survives the load, so this routine carries on into the new scene.
    t = 0;
    while (t <= interval) {
        fadeAlpha = engine::lerp(1.0f, 0.0f, progress(t, interval));
        t += delta(world());
        co_await engine::nextFrame();
    }
    isFading = false;
    fadeColor = engine::Color::black();
    endChange();
}

void FadeManager::OnMinigameSceneLoaded(const std::string& scene) {
    world().sceneLoaded.remove(kMinigameLoadedKey);
    engine::GameObject* ui = world().findRoot("UI");
    engine::GameObject* screen = ui ? ui->findChild("Screen") : nullptr;
    if (screen) {
        // Starts 1000 units down and rises to y = 0 over one second, ending at z = 10.
        screen->setLocalPosition({0, -1000, 0});
        world().tweens().moveLocal(screen, {0, 0, 10}, 1.0);
    } else {
        engine::Log::write("OnMinigameSceneLoaded: UI/Screen がありません");
    }
    engine::Log::write("OnSceneLoaded: " + scene + " Single");
}

// ---------------------------------------------------------------- the image fade

void FadeManager::FadeOutImage(engine::Image* image, float interval) { startRoutine(TransFadeOut(image, interval)); }

engine::Routine FadeManager::TransFadeOut(engine::Image* image, float interval) {
    // The image may go with its scene while it fades.
    engine::Ref<engine::Image> target = image ? image->refAs<engine::Image>() : engine::Ref<engine::Image>();
    if (!target) engine::Log::write("TransFadeOut: imageがありません");
    isFading = true;
    float t = 0;
    // Runs its full time even with no image, or with one destroyed halfway, so
    // CompleteFadeOutHandler is still raised for whoever waits on it.
    while (t <= interval) {
        if (engine::Image* img = target.get()) img->color.a = engine::lerp(1.0f, 0.0f, progress(t, interval));
        t += delta(world());
        co_await engine::nextFrame();
    }
    isFading = false;
    if (!CompleteFadeOutHandler.empty()) CompleteFadeOutHandler.raise();
}

// ---------------------------------------------------------------- drawing

void FadeManager::OnGUI(engine::DrawList& out) {
    if (isFading) {
        fadeColor.a = fadeAlpha;
        out.fillScreen(fadeColor);
    }
    if (DebugMode && !isFading) drawDebugPanel(out);
}

namespace {

// A rectangle given as on-screen pixels from the top-left corner (one pixel per design unit).
engine::Rect guiRect(float x, float y, float w, float h) { return {x - 320, 568 - (y + h), w, h}; }

// The corners run anticlockwise from the bottom left. A button at x 20, y 55, 100 wide and 20 high
// gets left -300, right -200, bottom 493 and top 513.
engine::DrawQuad guiQuad(float x, float y, float w, float h) {
    const engine::Rect r = guiRect(x, y, w, h);
    const float left = r.x, right = r.x + r.w, bottom = r.y, top = r.y + r.h;
    return {{{left, bottom}, {right, bottom}, {right, top}, {left, top}}};
}

constexpr float kButtonX = 20, kButtonW = 100, kButtonH = 20;
float buttonY(size_t k) { return 55 + 25 * static_cast<float>(k); }

engine::DrawCommand guiBox(float x, float y, float w, float h, engine::Color c) {
    engine::DrawCommand d;
    d.kind = engine::DrawCommand::Kind::Fill;
    d.quad = guiQuad(x, y, w, h);
    d.color = c;
    return d;
}

engine::DrawCommand guiLabel(float x, float y, float w, float h, std::string text, int align = 0) {
    engine::DrawCommand d;
    d.kind = engine::DrawCommand::Kind::Text;
    d.quad = guiQuad(x, y, w, h);
    d.color = engine::Color::white();
    d.text = std::move(text);
    d.fontSize = 16;
    d.align = align;
    return d;
}

const std::vector<std::string> kDebugScenes{"SampleScene"};

}  // namespace

void FadeManager::drawDebugPanel(engine::DrawList& out) const {
    const float n = static_cast<float>(kDebugScenes.size());
    // One scene gives a height of 75, from y 10 to 85, which takes in its button at 55 to 75.
    out.add(guiBox(10, 10, 300, 25 * n + 50, {0, 0, 0, 0.6f}));
    out.add(guiLabel(10, 10, 300, 20, "Fade Manager(Debug Mode)", 1));
    out.add(guiLabel(20, 30, 280, 20, "Current Scene : " + world().activeSceneName()));
    for (size_t k = 0; k < kDebugScenes.size(); ++k) {
        const float y = buttonY(k);
        out.add(guiBox(kButtonX, y, kButtonW, kButtonH, {0.35f, 0.35f, 0.35f, 0.9f}));
        out.add(guiLabel(kButtonX, y, kButtonW, kButtonH, "Load Level", 1));
        out.add(guiLabel(125, y, 1000, 20, kDebugScenes[k]));
    }
}

// Null means no button at that point, or a panel that is off or hidden by a fade. Otherwise the
// pointer leads into kDebugScenes, which is never changed, so it can be used after the call.
const std::string* FadeManager::debugSceneAt(engine::Vec2 p) const {
    if (!kDebugBuild || !DebugMode || isFading) return nullptr;
    for (size_t k = 0; k < kDebugScenes.size(); ++k) {
        if (guiRect(kButtonX, buttonY(k), kButtonW, kButtonH).contains(p)) return &kDebugScenes[k];
    }
    return nullptr;
}

// Tested against the same guiRect the buttons are drawn with, so the panel's background is not a
// hit.
bool FadeManager::raycastHit(engine::Vec2 worldPoint) const { return debugSceneAt(worldPoint) != nullptr; }

bool FadeManager::handlesClick() const { return kDebugBuild; }

void FadeManager::OnPointerClick(const engine::PointerEvent& e) {
    if (const std::string* scene = debugSceneAt(e.position)) LoadScene(*scene, 1);
}

namespace {
const engine::ClassRegistration<FadeManager> reg("FadeManager", "Component", [](auto& c) {
    c.field("NowScene", &FadeManager::NowScene);
    c.field("OldScene", &FadeManager::OldScene);
    c.field("NoInterstitialSceneNames", &FadeManager::NoInterstitialSceneNames);
    c.field("isInterstitial", &FadeManager::isInterstitial);
    c.field("DebugMode", &FadeManager::DebugMode);
    c.field("fadeAlpha", &FadeManager::fadeAlpha);
    c.field("isFading", &FadeManager::isFading);
    c.field("fadeColor", &FadeManager::fadeColor);
    c.method("LoadScene", &FadeManager::LoadScene);
    c.method("MiniLoadScene", &FadeManager::MiniLoadScene);
});
}  // namespace
