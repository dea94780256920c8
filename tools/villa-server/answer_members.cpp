/*
 * Holds the table of answer members and the rules for their values. The table drives the rest: the
 * starting answer is copied from it, and a value is judged by its member's kind. Values stay texts
 * throughout; nothing is converted to a number here.
 */
#include "villa-server/answer_members.h"

#include <algorithm>
#include <cctype>

namespace villa_server {

// Built on the first call and kept for the life of the program, so references into it stay valid.
const std::vector<AnswerMember>& answerMembers() {
    static const std::vector<AnswerMember> members = {
        {"apply", MemberKind::Switch, "0", "Store review build (apply): fewer ads"},
        {"tenjin", MemberKind::Switch, "0", "Attribution starter (tenjin)"},
        {"jisha_webview", MemberKind::Switch, "0", "Own-company panel at start (jisha_webview)"},
        {"pause_limit_secound", MemberKind::Decimal, "10.0", "Seconds in the background before an ad"},
        {"menu_limit_secound", MemberKind::Decimal, "10.0", "Seconds between menu ads"},
        {"menu_limit_count", MemberKind::Integer, "3", "Menu openings between ads"},
        {"iriguti_limit_secound", MemberKind::Integer, "30", "Seconds between entrance ads (whole seconds)"},
        {"ads_kidou", MemberKind::Switch, "1", "Ad at launch (ads_kidou)"},
        {"ads_restrant", MemberKind::Switch, "1", "Ad at the restaurant (ads_restrant)"},
        {"ads_iriguti", MemberKind::Switch, "1", "Ad at the entrance (ads_iriguti)"},
    };
    return members;
}

bool validMemberValue(const AnswerMember& member, const std::string& value, std::string& why) {
    // Nine digits at most, so the largest value, 999999999, fits a 32-bit int. Signs and spaces
    // are refused.
    auto digits = [](const std::string& s) {
        return !s.empty() && s.size() <= 9 &&
               std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    };
    switch (member.kind) {
        case MemberKind::Switch:
            if (value == "0" || value == "1") return true;
            why = std::string(member.name) + " is a switch: 1 or 0";
            return false;
        case MemberKind::Integer:
            if (digits(value)) return true;
            why = std::string(member.name) + " must be a whole number (no decimal point)";
            return false;
        case MemberKind::Decimal: {
            size_t dot = value.find('.');
            // "12.5" is checked as "12" and "5". Both sides need digits, so ".5" and "5." fail,
            // and "1.2.3" fails because "2.3" still holds a point.
            if (dot == std::string::npos ? digits(value)
                                         : digits(value.substr(0, dot)) && digits(value.substr(dot + 1)))
                return true;
            why = std::string(member.name) + " must be a number such as 10 or 12.5";
            return false;
        }
    }
    return false;
}

// Takes each member's initial text from the table, keyed by name.
std::map<std::string, std::string> initialAnswer() {
    std::map<std::string, std::string> answer;
    for (auto& m : answerMembers()) answer[m.name] = m.initial;
    return answer;
}

}  // namespace villa_server
