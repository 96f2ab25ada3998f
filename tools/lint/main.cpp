// poemgrid-lint ASSETS_DIR [--manifest FILE]: checks a built assets folder against the content
// rules and the manifest. Prints one line per problem, "file: rule: detail", and exits 1 when
// there is any.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/content/manifest.h"
#include "tools/lint/checks.h"

// Exit status 2 means a bad command line, 1 means at least one problem was reported, and 0 means
// none; problem lines go to stdout, usage and the summary to stderr.
int main(int argc, char** argv) {
    std::string assets;
    std::string manifestPath = POEMGRID_MANIFEST;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A trailing --manifest with no value fails the bound test, then the '-' test below, and
        // so ends in the usage message.
        if (a == "--manifest" && i + 1 < argc)
            manifestPath = argv[++i];
        else if (assets.empty() && a[0] != '-')
            assets = a;
        else {
            std::fprintf(stderr, "usage: poemgrid-lint ASSETS_DIR [--manifest FILE]\n");
            return 2;
        }
    }
    if (assets.empty()) {
        std::fprintf(stderr, "usage: poemgrid-lint ASSETS_DIR [--manifest FILE]\n");
        return 2;
    }
    // Report prints each problem at once and keeps only a count, so the early returns below lose
    // nothing.
    lint::Report report;
    if (!std::filesystem::is_directory(assets)) {
        report.problem(assets, "missing-file", "the assets folder does not exist");
        return 1;
    }
    std::string error;
    std::optional<content::Manifest> manifest = content::loadManifest(manifestPath, error);
    if (!manifest) {
        report.problem(manifestPath, "manifest", error);
        return 1;
    }
    // No check's outcome stops the next, so one run lists problems from all of them.
    lint::checkFiles(assets, *manifest, report);
    lint::checkCorrections(assets, POEMGRID_CORRECTIONS, report);
    lint::checkSimplifiedForms(assets, POEMGRID_SIMPLIFIED_TABLE, report);
    lint::checkTwins(assets, report);
    lint::checkTwinReadings(assets, report);
    lint::checkTexts(assets, report);
    lint::checkRiddleTitles(assets, report);
    // Redirected stdout is usually buffered; flushing here puts the problem lines ahead of the
    // stderr summary when both share a destination.
    std::fflush(stdout);
    if (report.count()) {
        std::fprintf(stderr, "poemgrid-lint: %d problem%s in %s\n", report.count(),
                     report.count() == 1 ? "" : "s", assets.c_str());
        return 1;
    }
    std::fprintf(stderr, "poemgrid-lint: %s is clean\n", assets.c_str());
    return 0;
}
