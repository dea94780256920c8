// The hit zones that only open the zoom window of a puzzle, and the one that closes the view
// through the sunglasses. Each binds its own button's taps when first active.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ref.h"

class UpwinController;

class WindowHitZone : public engine::Component {
public:
    engine::Ref<UpwinController> upwinController;

    void Awake() override;
    virtual void onClick() = 0;

protected:
    explicit WindowHitZone(std::string scriptName) : scriptName_(std::move(scriptName)) {}
    // The window stack, or none with a log entry.
    UpwinController* windows() const;

private:
    std::string scriptName_;
};

// A tap opens one fixed window.
class WindowOpeningZone : public WindowHitZone {
public:
    void onClick() override;

protected:
    WindowOpeningZone(std::string scriptName, std::string window)
        : WindowHitZone(std::move(scriptName)), window_(std::move(window)) {}

private:
    std::string window_;
};

class a_parasol_box_atari : public WindowOpeningZone {
public:
    a_parasol_box_atari() : WindowOpeningZone("a_parasol_box_atari", "w_a_parasol_box_inputbox") {}
};

class a_airplane_toys_atari : public WindowOpeningZone {
public:
    a_airplane_toys_atari() : WindowOpeningZone("a_airplane_toys_atari", "w_a_airplane_toys_input_box") {}
};

class b_desk_atari : public WindowOpeningZone {
public:
    b_desk_atari() : WindowOpeningZone("b_desk_atari", "w_b_desk_input_box") {}
};

class c_bag_atari : public WindowOpeningZone {
public:
    c_bag_atari() : WindowOpeningZone("c_bag_atari", "w_c_bag_input_box") {}
};

class c_case_atari : public WindowOpeningZone {
public:
    c_case_atari() : WindowOpeningZone("c_case_atari", "w_c_case_input_box") {}
};

class d_entrance_input_box_atari : public WindowOpeningZone {
public:
    d_entrance_input_box_atari() : WindowOpeningZone("d_entrance_input_box_atari", "w_d_entrance_input_box") {}
};

class d_shell_input_box_atari : public WindowOpeningZone {
public:
    d_shell_input_box_atari() : WindowOpeningZone("d_shell_input_box_atari", "w_d_shell_input_box") {}
};

// A tap closes the top window (the view through the sunglasses).
class c_body_2_atari : public WindowHitZone {
public:
    c_body_2_atari() : WindowHitZone("c_body_2_atari") {}
    void onClick() override;
};
