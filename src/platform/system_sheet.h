// The stand-in for the phone's own sheets (the store's rating sheet, the share sheet, a new
// mail): a panel rising from the bottom edge over a dimmed game, drawn by the engine like the
// ad card, with a title, a line of text, perhaps a picture and one button per choice. It lives
// under the root "SystemSheet", kept across scene loads and shown only while a request is open.
#pragma once
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/system_services.h"
#include "platform/value.h"

namespace engine {

class SystemSheet : public Component {
public:
    // The sheet of this world, built on first need; it also becomes the sheet presenter of
    // `system`, so requests made from then on show here.
    static SystemSheet* serve(World& world, SystemServices& system);

    void present(SheetRequest request);
    bool showing() const { return showing_; }

    void Update() override;
    // It falls behind others only in frames that change something; the frame after is due anyway.
    double updateDueIn() const override { return kNeverDue; }
    void OnGUI(DrawList& out) override;

private:
    static SystemSheet* create(World& world);
    void choose(size_t index);

    SheetRequest request_;
    bool showing_ = false;
    ObjRef panel_;
};

}  // namespace engine
