// The install report's answer: its members, what each may hold, and the values a new
// server starts with. Every member goes out as a JSON text, as the game reads it.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace villa_server {

enum class MemberKind {
    Switch,   // "1" on, anything else off
    Decimal,  // a decimal number of seconds
    Integer,  // a whole number; the game refuses a decimal point here
};

struct AnswerMember {
    const char* name;
    MemberKind kind;
    const char* initial;
    const char* label;  // for the admin page
};

const std::vector<AnswerMember>& answerMembers();

// False and why when `value` is not what the game can read for that member.
bool validMemberValue(const AnswerMember& member, const std::string& value, std::string& why);

// Every member a text, every switch on, the game's own limits.
std::map<std::string, std::string> initialAnswer();

}  // namespace villa_server
