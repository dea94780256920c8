// The engine instance: scenes and their objects, the fixed frame order, clocks, routines,
// tweens, posted main-loop work, input delivery and the platform services.
//
// Frame order: scene load (if requested), input, posted main-loop actions, Start/Update,
// routines, tweens, deferred destruction, preference flush, drawing.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/routine_state.h"
#include "platform/services.h"

namespace engine {

class TweenManager;
class DrawList;
struct DrawCommand;

class World {
public:
    explicit World(Services services);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Services& services() { return services_; }
    // Gives the world its ad network (or none), which shows its ads on this world from then on.
    void setAdNetwork(std::shared_ptr<AdNetwork> ads);

    // --- frames and clocks
    void frame(double deltaSeconds, double realDeltaSeconds);
    double time() const { return time_; }
    double deltaTime() const { return deltaTime_; }
    double realTime() const { return realTime_; }
    long long frameCount() const { return frameCount_; }
    double timeScale() const { return timeScale_; }
    void setTimeScale(double s) { timeScale_ = s; }
    DateTime now() const;  // the local wall clock (simulated in headless runs)

    // --- scenes
    // Asks for a scene by name; it replaces the current scene before the next frame's input.
    void loadScene(const std::string& name);
    const std::string& activeSceneName() const { return sceneName_; }
    Event<const std::string&> sceneLoaded;
    // Builds a packaged template by name at the scene root; none (and a log entry) on failure.
    GameObject* instantiateTemplate(const std::string& name);
    bool sceneLoadPending() const { return !pendingScene_.empty(); }

    // --- objects
    GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
    void destroy(GameObject* obj);
    void destroy(Component* c);
    void dontDestroyOnLoad(GameObject* obj);
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    std::vector<std::shared_ptr<GameObject>>& rootList() { return roots_; }
    // Adds an object built elsewhere (a loaded scene or template) as a root and activates it.
    void attachRoot(std::shared_ptr<GameObject> obj);
    // The first active root of that name.
    GameObject* findRoot(std::string_view name) const;
    // A path from the roots ("UI/Itembox/box0"), inactive objects included.
    GameObject* findPath(std::string_view path) const;
    template <class T>
    T* findComponent() const;
    Component* findComponentByClass(const std::string& className) const;
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    // The objects of the scene (reachable from the roots) that have that name, in no set
    // order; ones marked for destruction stay until the end of their frame. Kept as objects
    // are made, renamed, moved into or out of the scene and destroyed, so a look-up by name on
    // every frame need not walk the scene.
    const std::vector<GameObject*>& objectsNamed(std::string_view name) const;

    // --- single instances of the app-wide services (Singleton<T>)
    Ref<Component> singleton(std::type_index type) const;
    void setSingleton(std::type_index type, Ref<Component> c);

    // --- routines
    RoutineHandle startRoutine(Routine routine, Component* owner);
    void stopRoutinesOf(Component* owner);

    TweenManager& tweens() { return *tweens_; }

    // --- when the next frame is due
    // Seconds of real time until the game next needs a frame: 0 while something moves or waits
    // to run (a change to draw, a scene to load, posted work, a component to start, an Update,
    // a routine or a tween that wants every frame), else the time left on the earliest timed
    // wait (a routine's wait, a tween's delay, a component's own timer), else kNeverDue: only
    // input or posted work can change anything then. A frame loop may sleep that long. The
    // frame after one that changed anything is due at once, for the Updates that follow what
    // others changed.
    double nextDueIn() const;
    // Seconds of real time that this many seconds of game time take at the current time scale.
    double realSecondsFor(double gameSeconds) const { return timeScale_ > 0 ? gameSeconds / timeScale_ : kNeverDue; }

    // --- main-loop posting (callable from any thread)
    void post(std::function<void()> action);
    std::function<void(std::function<void()>)> poster();
    // Called after every post, on the posting thread, so that a frame loop asleep until the
    // next due time wakes for the posted work.
    void setPostWakeUp(std::function<void()> wakeUp);

    // --- input and app focus
    void pointerDown(Vec2 worldPoint);
    void pointerUp(Vec2 worldPoint);
    // Made before each step of the game's logic and released after it: a click's handlers, or
    // a frame's posted work, updates, routines and tweens. Whatever it holds spans the whole
    // step (the save keeps a step's changes together with it).
    using StepGuard = std::function<std::shared_ptr<void>()>;
    void setStepGuard(StepGuard guard) { stepGuard_ = std::move(guard); }
    // The front-most object hit at a point, as the input path would deliver it; none when input is off.
    GameObject* hitTest(Vec2 worldPoint) const;
    // Whether hitTest(worldPoint) would give `target` or one of its descendants. Only the
    // target's subtree and what is drawn over it are tried, which is much less than the whole
    // scene when the target is near the front.
    bool frontmostHitIsWithin(GameObject& target, Vec2 worldPoint) const;
    bool inputEnabled() const { return eventSystems_ > 0 && inputHolds_ == 0; }
    void eventSystemEnabled(bool on) { eventSystems_ += on ? 1 : -1; }
    // Taps go nowhere while any hold is taken (a scene change under way); holds and releases pair up.
    void holdInput(bool on) { inputHolds_ += on ? 1 : -1; }
    void setFocus(bool hasFocus);
    void setPaused(bool paused);

    // --- drawing
    void buildDrawList(DrawList& out);
    // Whether anything that is drawn may have changed since the last call: a scene loaded,
    // objects made, shown, hidden or destroyed, input, posted work, a Start, an Update, a
    // routine's step or a tween. An idle frame answers no, and need not build its draw list.
    bool takeDrawingChanged() { return std::exchange(drawingChanged_, false); }
    void drawingChanged() { drawingChanged_ = changed_ = true; }

    // --- pictures wanted soon
    // Names the objects whose pictures the game may show next (the screens a slide brings, the
    // windows a tap on the current screen opens), the likeliest first, in place of those named
    // before; none: nothing. A frame loop makes those pictures ahead while nothing moves, so
    // that the frame showing them only draws. A scene load forgets them.
    void showSoon(const std::vector<GameObject*>& objects);
    // What the named objects draw, hidden or off screen as they are: the pictures and texts of
    // every object that is itself active, object after object as named, in drawing order within
    // each, each picture once.
    std::vector<DrawCommand> drawnSoon() const;
    // Changes (across worlds too) whenever other objects are named.
    unsigned long long shownSoonVersion() const { return shownSoonVersion_; }

    // Components and the engine internals.
    void registerComponent(Component* c);
    void componentActivated(Component* c);
    void objectDeactivated(GameObject* obj);
    // After an object's name or parent changed: keeps the objects by name up to date.
    void objectRenamed(GameObject& obj, const std::string& oldName);
    void objectMoved(GameObject& obj);

private:
    void performSceneLoad();
    void runUpdates();
    void runRoutines();
    void destroyPending();
    void destroyNow(GameObject* obj);
    void clearScene();
    // The front-most object hit at a point within obj's subtree, or none.
    GameObject* frontHitIn(GameObject& obj, const HitPoint& inParent) const;
    // A world point as the object's parent sees it, to start a hit test at that object.
    static HitPoint parentHitPoint(const GameObject& obj, Vec2 p);
    // The front-most object at a point, whether input is on or not.
    GameObject* frontMostAt(Vec2 p) const;
    void indexTree(GameObject& obj);
    void unindexTree(GameObject& obj);
    void unindex(GameObject& obj, const std::string& name);

    Services services_;
    struct NameHash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> byName_;
    std::unique_ptr<TweenManager> tweens_;
    std::vector<std::shared_ptr<GameObject>> roots_;
    // The components the frame loop may have to run, by creation number: active ones that
    // have not started, and active started ones whose Update does something.
    std::map<unsigned long long, std::weak_ptr<Component>> toStart_, running_;
    unsigned long long nextSequence_ = 1;
    std::vector<Component*> overlays_;  // kept between frames for its storage
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<std::weak_ptr<GameObject>> pendingDestroy_;
    std::vector<std::weak_ptr<Component>> pendingComponentDestroy_;
    std::map<std::type_index, Ref<Component>> singletons_;
    std::string sceneName_;
    std::string pendingScene_;
    std::vector<std::weak_ptr<GameObject>> shownSoon_;
    unsigned long long shownSoonVersion_ = 0;
    int sceneGeneration_ = 0;

    // Posted work lives in a queue that posters share, so a worker thread can post safely
    // even while the world is being thrown away; what is left is simply dropped.
    struct PostQueue {
        std::mutex mutex;
        std::vector<std::function<void()>> actions;
        std::function<void()> wakeUp;
        void push(std::function<void()> action);
    };
    std::shared_ptr<PostQueue> posted_;

    std::weak_ptr<GameObject> clickTarget_;
    StepGuard stepGuard_;
    int eventSystems_ = 0;
    int inputHolds_ = 0;
    double time_ = 0, deltaTime_ = 0, realTime_ = 0, timeScale_ = 1;
    long long frameCount_ = 0;
    bool drawingChanged_ = true;
    // Something changed since the last frame began, or in the last frame: what Updates see of
    // it (an object covered, a state set) shows in the frame after, so that one is due too. An
    // Update's own run is not counted: it asks for a frame through its due time.
    bool changed_ = true;
    bool lastFrameChanged_ = true;
};

template <class T>
T* World::findComponent() const {
    T* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (!found)
            if (auto* c = o.getComponent<T>()) found = c;
    });
    return found;
}

}  // namespace engine
