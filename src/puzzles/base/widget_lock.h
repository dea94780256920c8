// A standalone lock window that carries the input box widget: the lock configures it once the
// widget has set itself up and hands it the window's clear conditions on every opening.
#pragma once
#include <string>
#include <vector>

#include "puzzles/base/input_box.h"
#include "puzzles/base/standalone_lock.h"

class WidgetLock : public StandaloneLock {
public:
    // The widget tells the lock it has built its slots.
    virtual void _Inputbox_setup_complete() = 0;
    // Hands the clear conditions to the widget on the same object, if there is one.
    void getConditions();

protected:
    using StandaloneLock::StandaloneLock;

    struct Setup {
        std::vector<int> answer;  // slot values from slot 1
        std::vector<ClearConditions::Entry> conditions;
        std::vector<std::string> pictures;  // symbol picture addresses, entry 0 first
        SE_TYPE sound = SE_TYPE::MOKUZAI;
    };
    // The conditions, the widget's answer, the check of the conditions, the pictures and the tap sound.
    void setUp(const Setup& setup);
    // The addresses prefix + n for n = first … last.
    static std::vector<std::string> numbered(const std::string& prefix, int first, int last);

    // The widget on this object, found when needed: it may be attached before or after the lock.
    InputBox* inputBox() const;
};
