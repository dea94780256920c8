/*
 * Keeps one line of text and the real time at which it expires, and draws it as a card until then.
 * Show and the presenter handed to the system services both end in show, which sets text_ and
 * until_. Update, updateDueIn and OnGUI then ask showing for the state, so the clock alone takes
 * the card away.
 */
#include "flow/toast.h"

#include "data/singleton.h"
#include "platform/draw_list.h"
#include "platform/registry.h"
#include "platform/system_services.h"
#include "platform/text_table.h"
#include "platform/world.h"

void Toast::Show(engine::World& world, const std::string& text) {
    if (Toast* t = Singleton<Toast>::Instance(world)) t->show(text);
}

void Toast::show(const std::string& text) {
    // A newer text replaces the one on screen and restarts the full time; an empty text hides the
    // card.
    text_ = text;
    until_ = world().realTime() + SHOW_SECONDS;
}

void Toast::ServeSystemNotices(engine::World& world, engine::SystemServices& system) {
    // The services may outlive the world (a relaunch keeps them): the card goes to this
    // world's toast only while it is there.
    Toast* toast = Singleton<Toast>::Instance(world);
    if (!toast) return;
    engine::Ref<Toast> ref = toast->refAs<Toast>();
    system.setPresenter([ref](const std::string& card) {
        if (Toast* t = ref.get()) t->show(card);
    });
}

void Toast::Awake() {
    if (!Singleton<Toast>::claim(this)) {
        world().destroy(gameObject());
        return;
    }
    world().dontDestroyOnLoad(gameObject());
}

void Toast::Update() {
    const bool now = showing();
    // shown_ holds the answer of the last Update, so a redraw is asked for just when the card
    // appears or goes.
    if (now != shown_) world().drawingChanged();
    shown_ = now;
}

// Shown at 10.0, the card ends at 12.0; at 11.5 this gives 0.5.
double Toast::updateDueIn() const { return showing() ? until_ - world().realTime() : engine::kNeverDue; }

bool Toast::showing() const { return !text_.empty() && world().realTime() < until_; }

void Toast::OnGUI(engine::DrawList& out) {
    if (!showing()) return;
    constexpr float w = 520, h = 84, y = -400;
    engine::DrawCommand card;
    card.kind = engine::DrawCommand::Kind::Fill;
    // Centred on x = 0: from -260 to 260 across, and from -442 to -358 in y.
    card.quad = {{{-w / 2, y - h / 2}, {w / 2, y - h / 2}, {w / 2, y + h / 2}, {-w / 2, y + h / 2}}};
    card.color = {0.1f, 0.12f, 0.16f, 0.88f};
    out.add(card);
    engine::DrawCommand label = card;
    label.kind = engine::DrawCommand::Kind::Text;
    label.color = engine::Color::white();
    label.text = engine::shownText(world().services(), text_);
    label.fontSize = 28;
    label.align = 1;
    out.add(label);
}

namespace {
const engine::ClassRegistration<Toast> reg("Toast", "Component");
}
