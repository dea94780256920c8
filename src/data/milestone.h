// Milestones of the escape, reported to analytics when an object reaches a key state.
// The analytics service plugs itself in through the hook; until it does, milestones go nowhere.
#pragma once
#include <functional>
#include <string>
#include <string_view>

using MilestoneHook = std::function<void(const std::string&)>;

// Replaces the receiver of milestone events; returns the previous one.
MilestoneHook SetMilestoneHook(MilestoneHook hook);

// Hands a milestone event name to the receiver.
void FireMilestone(const std::string& eventName);

// The milestone event that writing `value` into the object `key` reaches; empty when none.
std::string MilestoneEventFor(std::string_view key, std::string_view value);
