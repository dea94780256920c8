// content-check MASTER_DIR ASSETS_DIR — checks the game's content as a whole; prints every
// problem and exits with 1 when there is one.
#include <cstdio>

#include "app/content_check.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: content-check MASTER_DIR ASSETS_DIR\n");
        return 2;
    }
    auto report = checkContent({argv[1], argv[2]});
    for (auto& p : report.problems) std::printf("%s\n", p.c_str());
    std::printf("%zu problems; at most %d items held at once on the walkthrough\n", report.problems.size(),
                report.maxItemsHeld);
    return report.ok() ? 0 : 1;
}
