// Components: the behaviour attached to scene objects. The engine calls Awake and OnEnable
// when the object first becomes active in the hierarchy, Start before its first frame,
// Update every frame, OnDisable and OnDestroy as the names say.
#pragma once
#include <memory>
#include <string>
#include <type_traits>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace engine {

class GameObject;
class World;
class DrawList;
struct ClassInfo;

struct PointerEvent {
    GameObject* pointerPress = nullptr;  // the object that handles the event
    GameObject* hit = nullptr;           // the front-most object under the pointer
    Vec2 position;                       // design units, world space
};

// A point being hit-tested, as seen by one object: in world space, in the object's own space,
// and the object's own rectangle there.
struct HitPoint {
    Vec2 world;
    Vec2 local;
    Rect rect;
};

class Component : public Destroyable, public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The engine's own Update only notes that there is nothing to do, so that a component
    // without one of its own is not visited again.
    virtual void Update() { updateDoesNothing_ = true; }
    // Seconds of real time until this component's Update next has anything to do: every frame
    // unless the component knows better, kNeverDue when only input, posted work or a change
    // elsewhere can give it any. Asked only of a component with an Update of its own.
    virtual double updateDueIn() const { return 0; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The app lost or regained the focus, or went to or came back from the background.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*pauseStatus*/) {}
    virtual void OnApplicationQuit() {}

    // Input: the first object up the chain from the hit that handles an event receives it.
    virtual bool handlesPointerDown() const { return false; }
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual bool handlesClick() const { return false; }
    virtual void OnPointerClick(const PointerEvent& /*e*/) {}
    // Whether a world point hits this component's graphic (pictures and texts are hit targets).
    virtual bool raycastHit(Vec2 /*worldPoint*/) const { return false; }
    // The same, asked by the hit test, which has the point in the object's own space and the
    // object's rectangle at hand already; what needs only the world point keeps raycastHit.
    virtual bool hitAt(const HitPoint& p) const { return raycastHit(p.world); }

    // Drawing: the component's picture, then, after the whole scene, immediate-mode overlays.
    virtual void draw(DrawList& /*out*/) const {}
    // A mask clips the drawing and hits of the object's descendants to its rectangle.
    virtual bool clipsChildren() const { return false; }
    virtual void OnGUI(DrawList& /*out*/) {}

    GameObject* gameObject() const { return gameObject_; }
    World& world() const;
    const ClassInfo* classInfo() const { return classInfo_; }
    // The class name the registry knows this component by ("w_c_seat", "Image").
    const std::string& className() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this component: it runs at once up to its first wait and
    // stops when the component is destroyed or its object leaves the active hierarchy.
    RoutineHandle startRoutine(Routine routine);
    void stopAllRoutines();

    template <class T>
    Ref<T> refAs() {
        return Ref<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
    }

    // Makes a component of class T. A class with neither a Start nor an Update of its own has
    // no turn to take, and one without an Update none after its Start: it is never scheduled
    // for them, so that a window shown with hundreds of pictures and hit zones under it pays
    // nothing for their turns.
    template <class T>
    static std::shared_ptr<T> make();

protected:
    // Set by a component whose Update changes nothing that is drawn, or says so itself through
    // World::drawingChanged when it does: a frame that runs only such Updates shows nothing new.
    bool updateLeavesDrawingAlone_ = false;

private:
    friend class GameObject;
    friend class World;
    friend class SceneLoader;
    GameObject* gameObject_ = nullptr;
    const ClassInfo* classInfo_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnableCalled_ = false;
    bool updateDoesNothing_ = false;
    bool started_ = false;
    unsigned long long sequence_ = 0;  // creation order, the order of Start and Update
};

namespace detail {
// The type of &T::Start names the class that declares the Start that T has: the engine's own
// unless T, or a class between them, gives it one. One out of reach from here (not public, or
// overloaded) counts as its own.
template <class T>
constexpr bool ownsStart() {
    if constexpr (requires { &T::Start; }) return !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
    else return true;
}
template <class T>
constexpr bool ownsUpdate() {
    if constexpr (requires { &T::Update; }) return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else return true;
}
}  // namespace detail

template <class T>
std::shared_ptr<T> Component::make() {
    auto c = std::make_shared<T>();
    constexpr bool update = detail::ownsUpdate<T>();
    // Only a class without either is taken out of the start-up turn: one that updates keeps it,
    // so that its first Update comes in the frame it always did.
    if constexpr (!detail::ownsStart<T>() && !update) c->started_ = true;
    if constexpr (!update) c->updateDoesNothing_ = true;
    return c;
}

}  // namespace engine
