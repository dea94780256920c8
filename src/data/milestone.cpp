/*
 * Matches object writes against a fixed table and passes event names to one replaceable receiver.
 * Lookup and firing are separate: the lookup changes nothing, so a caller can find the event first
 * and fire it once its write is kept.
 */
#include "data/milestone.h"

#include <array>
#include <utility>

namespace {

// The function-local static is built on first use, so the hook is ready even if it is set during
// static initialisation.
MilestoneHook& hook() {
    static MilestoneHook h;
    return h;
}

struct Milestone {
    std::string_view key;
    std::string_view value;
    std::string_view event;
};

constexpr std::array<Milestone, 16> milestones = {{
    {"d_entrance_input_box", "OPEN", "Restaurant_OPEN"},
    {"item_red_key", "AVAILABLE", "RedKey_AVAILABLE"},
    {"item_green_key", "AVAILABLE", "GreenKey_AVAILABLE"},
    {"item_sungrass_case", "AVAILABLE", "SungrassCase_AVAILABLE"},
    {"a_airplane_toys_input_box", "OPEN", "AirplaneToys_OPEN"},
    {"b_desk_input_box", "OPEN", "YashiBox_OPEN"},
    {"b_wood_box_input_box", "OPEN", "WoodBox_OPEN"},
    {"d_fish_object_input_box", "OPEN", "FishObject_OPEN"},
    {"item_fishbone_parts", "AVAILABLE", "Denchi_AVAILABLE"},
    {"item_blue_key", "AVAILABLE", "BlueKey_AVAILABLE"},
    {"a_window_input_box", "OPEN", "Vila_OPEN"},
    {"f_swich_input_box", "OPEN", "Swich_OPEN"},
    {"f_wall_switch_input_box", "OPEN", "WallSwich_OPEN"},
    {"g_reheater_input_box", "OPEN", "Reheater_OPEN"},
    {"e_wine_cellar_input_box", "OPEN", "Wine_OPEN"},
    {"item_airplane_key", "AVAILABLE", "Airkey_AVAILABLE"},
}};

}  // namespace

MilestoneHook SetMilestoneHook(MilestoneHook h) { return std::exchange(hook(), std::move(h)); }

void FireMilestone(const std::string& eventName) {
    // Calling an empty std::function would throw.
    if (hook()) hook()(eventName);
}

std::string MilestoneEventFor(std::string_view key, std::string_view value) {
    // Both parts must match: "item_red_key" with "AVAILABLE" gives "RedKey_AVAILABLE", with "OPEN"
    // nothing.
    for (const auto& m : milestones)
        if (m.key == key && m.value == value) return std::string(m.event);
    return {};
}
