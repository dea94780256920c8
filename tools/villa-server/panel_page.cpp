/*
 * Builds the panel page as one HTML string and supplies the escaping that the install chart uses
 * too.
 */
#include "villa-server/panel_page.h"

namespace villa_server {

// Works in a single pass, so the '&' of an entity just written is not escaped again: "<b>" becomes
// "&lt;b&gt;". Bytes of UTF-8 sequences pass unchanged.
std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

std::string panelHtml(const PanelPage& page) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escapeHtml(page.title) +
           "</title></head>\n<body>\n<p>" + escapeHtml(page.text) + "</p>\n<p><a href=\"" + escapeHtml(page.link) +
           "\">" + escapeHtml(page.linkText) + "</a></p>\n</body></html>\n";
}

}  // namespace villa_server
