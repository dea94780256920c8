/*
 * Sums daily counts by key and by day, then appends the SVG markup piece by piece to one string.
 * The key list, ranked by total, drives the colours, the stacking order within a bar and the
 * legend, so the three agree. The highest day sets the vertical scale. The plot size is fixed, so
 * more days only make the bars narrower. Titles, days and keys pass through escapeHtml on their
 * way into the markup.
 */
#include "villa-server/install_chart.h"

#include <algorithm>
#include <map>

#include "villa-server/panel_page.h"

namespace villa_server {

namespace {

constexpr const char* kColours[] = {"#2a7fba", "#e3893b", "#4aa35a", "#c9483e", "#8b6bb8", "#a9824f"};
constexpr const char* kOther = "#9a9a9a";
// Must not exceed the number of entries in kColours, which is indexed by each rank below it.
constexpr int kShownKeys = 6;

}  // namespace

std::string installChartSvg(const std::vector<std::string>& days, const std::vector<DailyCount>& counts,
                            const std::string& title) {
    // Totals cover all counts passed in, also those of days not in `days`, so a key can be ranked
    // and shown in the legend without having a bar.
    std::map<std::string, int64_t> totalByKey;
    std::map<std::string, std::map<std::string, int64_t>> byDay;  // day -> key -> count
    for (auto& c : counts) {
        totalByKey[c.key] += c.count;
        byDay[c.day][c.key] += c.count;
    }
    std::vector<std::pair<std::string, int64_t>> keys(totalByKey.begin(), totalByKey.end());
    // Largest first. The list starts in the map's key order and the sort is stable, so keys with
    // equal totals keep that order and the same input gives the same colours.
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.second > b.second; });
    std::map<std::string, std::string> colour;
    for (size_t i = 0; i < keys.size(); ++i) colour[keys[i].first] = i < kShownKeys ? kColours[i] : kOther;

    // Starts at 1 so that a chart without counts does not divide by zero when bar heights are
    // scaled.
    int64_t highest = 1;
    for (auto& d : days) {
        int64_t sum = 0;
        for (auto& [k, n] : byDay[d]) sum += n;
        highest = std::max(highest, sum);
    }

    const int left = 48, top = 34, plotW = 640, plotH = 220, legendH = 24;
    const int width = left + plotW + 16, height = top + plotH + 40 + legendH;
    const double slot = days.empty() ? plotW : static_cast<double>(plotW) / static_cast<double>(days.size());
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\" font-family=\"sans-serif\" font-size=\"11\" role=\"img\">\n";
    svg += "<title>" + escapeHtml(title) + "</title>\n";
    svg += "<text x=\"" + std::to_string(left) + "\" y=\"18\" font-size=\"14\" font-weight=\"bold\">" +
           escapeHtml(title) + "</text>\n";
    // The axis: zero and the highest day.
    svg += "<line x1=\"" + std::to_string(left) + "\" y1=\"" + std::to_string(top + plotH) + "\" x2=\"" +
           std::to_string(left + plotW) + "\" y2=\"" + std::to_string(top + plotH) + "\" stroke=\"#444\"/>\n";
    svg += "<line x1=\"" + std::to_string(left) + "\" y1=\"" + std::to_string(top) + "\" x2=\"" +
           std::to_string(left + plotW) + "\" y2=\"" + std::to_string(top) + "\" stroke=\"#ddd\"/>\n";
    svg += "<text x=\"" + std::to_string(left - 6) + "\" y=\"" + std::to_string(top + 4) + "\" text-anchor=\"end\">" +
           std::to_string(highest) + "</text>\n";
    svg += "<text x=\"" + std::to_string(left - 6) + "\" y=\"" + std::to_string(top + plotH + 4) +
           "\" text-anchor=\"end\">0</text>\n";

    for (size_t i = 0; i < days.size(); ++i) {
        // Centres a bar of 70% in its slot: 10 days give slots of 64, so the first bar starts at
        // 48 + 9.6 = 57.6 and is 44.8 wide.
        const double x = left + slot * static_cast<double>(i) + slot * 0.15;
        const double w = slot * 0.7;
        // SVG's y grows downwards, so the stack starts on the axis and each piece moves y up by
        // its own height before it is drawn: 30 of a highest 120 is 220 * 30 / 120 = 55, from 254
        // to 199.
        double y = top + plotH;
        for (auto& [key, total] : keys) {
            auto it = byDay[days[i]].find(key);
            if (it == byDay[days[i]].end()) continue;
            const double h = plotH * static_cast<double>(it->second) / static_cast<double>(highest);
            y -= h;
            svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                   std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + colour[key] + "\"><title>" +
                   escapeHtml(days[i]) + " " + escapeHtml(key.empty() ? "(none)" : key) + ": " +
                   std::to_string(it->second) + "</title></rect>\n";
        }
        // Every other day's date under its bar, month and day only.
        if (i % 2 == 0 || days.size() <= 10)
            svg += "<text x=\"" + std::to_string(x + w / 2) + "\" y=\"" + std::to_string(top + plotH + 14) +
                   "\" text-anchor=\"middle\">" + escapeHtml(days[i].size() == 10 ? days[i].substr(5) : days[i]) +
                   "</text>\n";
    }

    int lx = left;
    const int ly = top + plotH + 34;
    // Goes one step past the coloured keys: a seventh key, if there is one, becomes the single
    // grey entry that stands for all the rest.
    for (size_t i = 0; i < keys.size() && i <= kShownKeys; ++i) {
        const bool other = i == kShownKeys;
        const std::string name = other ? "other" : (keys[i].first.empty() ? "(none)" : keys[i].first);
        svg += "<rect x=\"" + std::to_string(lx) + "\" y=\"" + std::to_string(ly - 9) +
               "\" width=\"10\" height=\"10\" fill=\"" + (other ? kOther : kColours[i]) + "\"/>\n";
        svg += "<text x=\"" + std::to_string(lx + 14) + "\" y=\"" + std::to_string(ly) + "\">" +
               escapeHtml(name.substr(0, 24)) + "</text>\n";
        // Text is not measured, so the step is an estimate of 7 pixels a character plus 24 for the
        // swatch and gaps: "1.2.0" moves the next entry by 24 + 35 = 59.
        lx += 24 + static_cast<int>(std::min<size_t>(name.size(), 24)) * 7;
    }
    if (keys.empty())
        svg += "<text x=\"" + std::to_string(left + plotW / 2) + "\" y=\"" + std::to_string(top + plotH / 2) +
               "\" text-anchor=\"middle\" fill=\"#666\">No installs in these days</text>\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace villa_server
