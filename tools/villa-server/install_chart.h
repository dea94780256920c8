// Installs per day as a stacked bar chart in SVG, drawn by the server so that the admin
// page needs no script.
#pragma once
#include <string>
#include <vector>

#include "villa-server/report_store.h"

namespace villa_server {

// One bar for each of `days` (oldest first), split by key; the six largest keys get their own
// colour, the rest are drawn together as "other".
std::string installChartSvg(const std::vector<std::string>& days, const std::vector<DailyCount>& counts,
                            const std::string& title);

}  // namespace villa_server
