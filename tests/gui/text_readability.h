// Whether every text of a frame can be read where it stands: set inside its box, not hidden by
// what is drawn over it, and in a colour that stands out from the pixels behind its letters.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {
class DrawList;
class ResourceBundle;
}  // namespace engine

namespace testing_support {

// WCAG 2 contrast ratio of two sRGB colours (channels 0..255), from 1 to 21.
double contrastRatio(const unsigned char a[3], const unsigned char b[3]);

struct TextFault {
    std::string text;
    std::string why;
};

// Renders the frame offscreen and checks each fully opaque text that shows on screen; a text
// nearly all covered by what is drawn later (behind an open window) is not judged.
// Body text needs a contrast of 4.5 with the pixels behind at least 95 % of its letters' cores,
// large text (42 design units, or 33 in bold: 24 and 18.7 points on a phone) 3.
std::vector<TextFault> unreadableTexts(const engine::DrawList& frame,
                                       const std::shared_ptr<const engine::ResourceBundle>& bundle);

}  // namespace testing_support
