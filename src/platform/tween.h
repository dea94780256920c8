// Tweens: a value of an object animated over time. A tween is a sequence of steps, each
// capturing its start value when it begins (after the delay), with an easing, loops and a
// completion callback. A tween whose object is destroyed ends silently.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace engine {

class GameObject;

enum class Ease { Linear, OutQuad, InOutQuad };

float applyEase(Ease e, float t);

class Tween {
public:
    // A step prepares itself when it begins and returns the function that applies progress 0..1.
    using Begin = std::function<std::function<void(float)>()>;

    Tween& delay(double seconds);
    Tween& ease(Ease e);
    Tween& loops(int count);  // -1: without end; each loop restarts from the first step
    Tween& onComplete(std::function<void()> fn);
    Tween& then(double duration, Begin begin);
    Tween& interval(double seconds);  // a pause inside the sequence
    void kill() { killed_ = true; }
    bool finished() const { return finished_ || killed_; }
    // Seconds of game time until the tween moves anything: what is left of its delay, else 0.
    double dueIn() const { return finished() ? kNeverDue : std::max(delay_, 0.0); }

private:
    friend class TweenManager;
    bool advance(double dt);  // false once finished

    struct Step {
        double duration;
        Begin begin;
        std::function<void(float)> apply;
    };
    std::weak_ptr<void> target_;
    bool hasTarget_ = false;
    std::vector<Step> steps_;
    size_t current_ = 0;
    double elapsed_ = 0;
    double delay_ = 0;
    int loops_ = 1;
    int loopsDone_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool killed_ = false;
    bool finished_ = false;
    std::function<void()> onComplete_;
};

class TweenManager {
public:
    // A tween bound to an object's life; add its steps with then().
    std::shared_ptr<Tween> create(GameObject* target);
    // Advances every tween; whether any may have moved something (one in its delay has not).
    bool update(double dt);
    // Seconds of real time, at this time scale, until a tween moves something; kNeverDue when
    // none is running.
    double dueIn(double timeScale) const;
    void clear() { tweens_.clear(); }
    void killAll(GameObject* target);

    // Common tweens of an object's layout.
    std::shared_ptr<Tween> moveLocal(GameObject* o, Vec3 to, double duration);
    std::shared_ptr<Tween> moveLocalX(GameObject* o, float x, double duration);
    std::shared_ptr<Tween> moveLocalY(GameObject* o, float y, double duration);
    std::shared_ptr<Tween> rotateZ(GameObject* o, float degrees, double duration);
    // A step that moves the object's local position to `to` (usable inside sequences).
    static Tween::Begin moveLocalStep(GameObject* o, Vec3 to);
    static Tween::Begin moveLocalYStep(GameObject* o, float y);
    static Tween::Begin rotateZStep(GameObject* o, float degrees);

private:
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace engine
