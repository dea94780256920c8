/*
 * Stateless helpers that switch objects on and off, turn colours into hex text or back from packed
 * integers, format times, test and join texts, and rotate an object towards a point. Colour text
 * takes two file-local steps: a channel becomes an integer from 0 to 255, then the integer becomes
 * upper-case hex. Overloads funnel into one worker: the component form of SetActive into the
 * object form, the target form of LookAt2D into the point form. Nothing is remembered between
 * calls, so they can come in any order.
 */
#include "flow/my_extention.h"

#include <cmath>
#include <cstdio>

#include "platform/log.h"
#include "platform/ui/image.h"

void MyExtention::SetActive(engine::GameObject* obj, bool active) {
    if (!obj) {
        engine::Log::write("MyExtention.SetActive: 対象のオブジェクトがありません。");
        return;
    }
    obj->setActive(active);
}

// A null component is passed on as a null object, so the object overload does the logging for
// both.
void MyExtention::SetActive(engine::Component* c, bool active) { SetActive(c ? c->gameObject() : nullptr, active); }

void MyExtention::CheckActive(engine::GameObject* obj, bool active) {
    if (obj) obj->setActive(active);
}

void MyExtention::SetColor(engine::Image* image, float alpha) {
    if (image) image->color.a = alpha;
}

namespace {

int channel8(float v) { return static_cast<int>(std::lround(engine::clamp01(v) * 255.0f)); }
// Drops the fraction instead of rounding: 0.5 becomes 127 here but 128 in channel8, so the two hex
// forms of one colour can differ.
int channelFloor(float v) { return static_cast<int>(std::floor(engine::clamp01(v) * 255.0f)); }

std::string hex(long value, int minDigits) {
    char buf[32];
    // The star takes minDigits as a least width; longer values are not cut. 10 gives "0A" with two
    // digits and "A" with one.
    std::snprintf(buf, sizeof buf, "%0*lX", minDigits, value);
    return buf;
}

// The two-digit, zero-padded form of a count ("05", "125").
std::string twoDigits(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02.0f", v);
    return buf;
}

}  // namespace

std::string MyExtention::ToColorCode(engine::Color c) {
    // The leading 1 of 16777216 keeps the zeros of a dark red; Slice drops it again.
    long v = 16777216L + channel8(c.r) * 65536L + channel8(c.g) * 256L + channel8(c.b);
    // For red 0.5 without green or blue, v is 0x1800000, and dropping the first digit leaves
    // "800000".
    return Slice(hex(v, 1), 1);
}

std::string MyExtention::Slice(const std::string& text, size_t start) {
    size_t at = 0;
    for (size_t n = 0; n < start && at < text.size(); ++n) {
        // One step passes a lead byte and then its continuation bytes (binary 10xxxxxx), so a
        // multi-byte character is never split. A start beyond the end stops at text.size() and
        // yields an empty text.
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(at);
}

std::string MyExtention::ColorToUInt(engine::Color c) {
    return "#" + hex(channelFloor(c.r), 2) + hex(channelFloor(c.g), 1) + hex(channelFloor(c.b), 2);
}

engine::Color MyExtention::UIntToColor(std::uint32_t u) {
    // About 1/255, so a byte maps onto 0..1: 0xFF8000 gives roughly 1, 0.502 and 0. Bits above the
    // lowest 24 are ignored and alpha is set to 1.
    constexpr float k = 0.003921569f;
    return {((u >> 16) & 0xFF) * k, ((u >> 8) & 0xFF) * k, (u & 0xFF) * k, 1};
}

std::string MyExtention::CountToTime(double x) {
    double h = std::floor(x / 3600);
    // Minutes come from what the whole hours leave: 3725.4 has 1 hour, 125.4 seconds remain,
    // giving 2 minutes and "01:02:05". Hours do not wrap at a day.
    double m = std::floor((x - 3600 * h) / 60);
    double s = std::fmod(x, 60);
    // Rounded half away from zero, as the count's number format does.
    return twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(std::round(s));
}

std::string MyExtention::CountToMinutesTime(double x) {
    // Minutes are not carried into hours and seconds are cut: 3725.9 gives "62:05".
    return twoDigits(std::floor(x / 60)) + ":" + twoDigits(std::floor(std::fmod(x, 60)));
}

std::string MyExtention::XMLReplace(const std::string& text) {
    static const std::string ideographicSpace = "\u3000";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n' || c == ' ' || c == '\t') continue;
        if (text.compare(i, ideographicSpace.size(), ideographicSpace) == 0) {
            // The ideographic space spans several bytes; the loop's own increment steps over the
            // last one.
            i += ideographicSpace.size() - 1;
            continue;
        }
        out += c;
    }
    return out;
}

bool MyExtention::MultipleContains(const std::string& text, const std::vector<std::string>& parts) {
    // An empty list gives false, while an empty part is found in every text and gives true.
    return std::any_of(parts.begin(), parts.end(),
                       [&](const std::string& p) { return text.find(p) != std::string::npos; });
}

bool MyExtention::RotationRange(float a, float criteria, float range) {
    // Only the bounds are clamped, and they do not wrap: 170 with range 20 accepts 150 to 180, not
    // -170.
    float low = std::clamp(criteria - range, 0.0f, 180.0f);
    float high = std::clamp(criteria + range, 0.0f, 180.0f);
    return low <= a && a <= high;
}

void MyExtention::LookAt2D(engine::GameObject* self, const engine::GameObject* target, engine::Vec2 forward) {
    if (!self || !target) return;
    LookAt2D(self, target->position().xy(), forward);
}

void MyExtention::LookAt2D(engine::GameObject* self, engine::Vec2 point, engine::Vec2 forward) {
    if (!self) return;
    engine::Vec2 d = point - self->position().xy();
    // Only exactly (0, 1) takes the quarter turn off; any other forward counts as facing right. A
    // point straight above is at 90 degrees, so an object facing up gets 0.
    float offset = forward == engine::Vec2{0, 1} ? 90.0f : 0.0f;
    float angle = std::atan2(d.y, d.x) * 57.29578f - offset;
    // The angle is meant on screen; the object's own rotation is relative to its parent's.
    float parentRotation = self->parent() ? self->parent()->worldRotation() : 0.0f;
    self->setRotation(angle - parentRotation);
}

std::string MyExtention::Join(const std::vector<int>& list) {
    std::string out;
    // No separator is added, so {1, 23} and {12, 3} both give "123"; an empty list gives an empty
    // text.
    for (int v : list) out += std::to_string(v);
    return out;
}

std::string MyExtention::Join(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& v : list) out += v;
    return out;
}
