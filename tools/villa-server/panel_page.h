// The own-company panel page that the game shows in its web view.
#pragma once
#include <string>

namespace villa_server {

struct PanelPage {
    std::string title = "More escapes from Seaside Studio";
    std::string text =
        "Loved the villa? The lighthouse, the old station and the harbour warehouse are waiting for you.";
    std::string link = "https://seasidestudio.example/games";
    std::string linkText = "See all our games";
};

// The page as HTML, every text escaped.
std::string panelHtml(const PanelPage& page);
std::string escapeHtml(const std::string& text);

}  // namespace villa_server
