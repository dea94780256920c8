/*
 * Turns taps on a button into outward links. Awake finds the shared Utilitie and the button and
 * registers a listener that calls pressed, which reads isOpen and isSend at tap time.
 */
#include "ads/sns.h"

#include "ads/utilitie.h"
#include "data/singleton.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/button.h"

// Wired as soon as the button first becomes active, so a tap in its first frame counts.
void Sns::Awake() {
    if (Utilitie* u = Singleton<Utilitie>::Instance(world())) utilitie = u->refAs<Utilitie>();
    if (!myBtn)
        if (auto* own = gameObject()->getComponent<engine::Button>()) myBtn = own->refAs<engine::Button>();
    engine::Button* b = myBtn.get();
    if (!b) {
        engine::Log::write("Sns: " + gameObject()->name() + " にボタンがありません。");
        return;
    }
    // The listener holds a Ref, so a button that outlives this component taps into nothing.
    auto self = refAs<Sns>();
    b->addListener([self] {
        if (Sns* s = self.get()) s->pressed();
    });
}

void Sns::pressed() {
    // sns_open is static and works without a Utilitie instance; sharing below needs one.
    if (isOpen) Utilitie::sns_open(world(), snstype);
    if (!isSend) return;
    if (Utilitie* u = utilitie.get()) u->Android_sns_Send();
    else engine::Log::write("Sns: Utilitieがないため共有できません。");
}

namespace {
const engine::ClassRegistration<Sns> reg("Sns", "Component", [](auto& c) {
    c.field("snstype", &Sns::snstype);
    c.field("message", &Sns::message);
    c.field("isOpen", &Sns::isOpen);
    c.field("isSend", &Sns::isSend);
    c.field("myBtn", &Sns::myBtn);
});
}  // namespace
