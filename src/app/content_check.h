// The content checker: the master data, the scenes and the bundles checked as a whole,
// the way a player would trip over them — a row without its object, a window nobody can
// open, a picture or sound that is missing, a hint without its text, a walkthrough that
// would need a thirteenth slot.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

struct ContentCheckInput {
    std::filesystem::path masterDir;  // OBJECTDATA.csv, PROGRESS.csv, HINT.csv
    std::filesystem::path assetsDir;  // the built bundles: myresources, bgm, se
};

struct ContentReport {
    std::vector<std::string> problems;
    int maxItemsHeld = 0;
    bool ok() const { return problems.empty(); }
};

ContentReport checkContent(const ContentCheckInput& input);
