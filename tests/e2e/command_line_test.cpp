/*
 * Runs the poemgrid program as a child process and judges it from outside, by its exit code, its
 * output lines, its error text and the files it leaves. Each test makes a temporary folder, passes
 * arguments, driver commands on standard input and an environment prefix to runPoemgrid, then
 * checks the result. Bad arguments end with 2, while a run that fails later, for want of a script,
 * a display or content, ends with 1. Tests that need the real game pass gameBinary(); the others
 * use the helper's default program.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "e2e_support.h"
#include "json_lite.h"

namespace {

TEST(CommandLine, HelpNamesEveryOptionAndWhatRuns) {
    e2e::TempDir dir;
    e2e::Run run = e2e::runPoemgrid(dir, {"--help"}, "", "", e2e::gameBinary());
    EXPECT_EQ(run.exitCode, 0);
    std::string text;
    // Joined into one text, since the test does not care which line names an option.
    for (const std::string& line : run.lines) text += line + "\n";
    for (const char* word : {"--assets", "--data-dir", "--headless", "--epoch", "--driver",
                             "--script", "--tour", "runs: the game"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
}

TEST(CommandLine, MistakesGiveOneLineAndExitCodeTwo) {
    // The first element spells out its type so that the list's type can be deduced; the rest
    // convert to it. `--epoch 5` is refused without the headless driver beside it, whereas `soon`
    // is refused with them, for not being a number. `--driver` and `--script` cannot be combined,
    // nor can `--tour` and `--headless`.
    for (std::vector<std::string> args : {std::vector<std::string>{"--bogus"},
                                          {"--headless"},
                                          {"--headless", "--driver", "--script", "x"},
                                          {"--driver"},
                                          {"--epoch", "5"},
                                          {"--headless", "--driver", "--epoch", "soon"},
                                          {"--assets"},
                                          {"--tour", "t", "--headless"}}) {
        e2e::TempDir dir;
        e2e::Run run = e2e::runPoemgrid(dir, args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(run.exitCode, 2) << joined;
        // Complaints go to the error stream, so a script reading standard output gets nothing from
        // a bad call.
        EXPECT_TRUE(run.lines.empty()) << joined;
        EXPECT_EQ(run.errors.rfind("poemgrid: ", 0), 0u) << joined << run.errors;
    }
}

// Neither run passes --data-dir, because that would bypass the default under test.
TEST(CommandLine, DataFolderDefaultsToXdgDataHome) {
    e2e::TempDir dir;
    e2e::Run run = e2e::runPoemgrid(dir, {"--headless", "--driver"}, "quit\n",
                                    "XDG_DATA_HOME=" + e2e::quoted(dir.file("xdg")));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(std::filesystem::exists(dir.file("xdg/poemgrid/settings.db")));
    // XDG_DATA_HOME is removed here because a value from the caller's environment would win over
    // HOME. The fallback is then .local/share under HOME.
    run = e2e::runPoemgrid(dir, {"--headless", "--driver"}, "quit\n",
                           "env -u XDG_DATA_HOME HOME=" + e2e::quoted(dir.file("home")));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(std::filesystem::exists(dir.file("home/.local/share/poemgrid/settings.db")));
}

TEST(CommandLine, MissingScriptFailsWithExitCodeOne) {
    e2e::TempDir dir;
    e2e::Run run = e2e::runPoemgrid(
        dir, {"--headless", "--script", dir.file("nope.txt"), "--data-dir", dir.file("d")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("nope.txt"), std::string::npos);
}

TEST(CommandLine, WindowWithoutADisplayFailsWithOneLineAndExitCodeOne) {
    e2e::TempDir dir;
    // SDL_VIDEODRIVER is cleared along with the display variables, because it could name a driver
    // that needs no display and the window would open after all.
    e2e::Run run = e2e::runPoemgrid(dir, {"--data-dir", dir.file("d")}, "",
                                    "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_NE(run.errors.find("poemgrid: no display"), std::string::npos) << run.errors;
}

TEST(CommandLine, TheGameStartsHeadlessAndAnswersTheDriver) {
    e2e::TempDir dir;
    e2e::Run run = e2e::runPoemgrid(
        dir, {"--headless", "--driver", "--data-dir", dir.file("d"), "--epoch", "1700000000"},
        "wait 3\ndump\nquit\n", "", e2e::gameBinary());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // One answer line for each of the three commands, so the dump is at index 1. The ASSERT keeps
    // that index in range.
    ASSERT_EQ(run.lines.size(), 3u) << run.errors;
    auto dump = json_lite::parse(run.lines[1]);
    // Fatal, because the lines below dereference the parsed value.
    ASSERT_TRUE(dump && (*dump)["ok"].boolean());
    EXPECT_EQ((*dump)["scene"]["type"].string(), "Scene");
    EXPECT_FALSE((*dump)["scene"]["children"].array().empty());
}

// The game on a folder that is not its content, or only part of it: the tour, the driver and
// the window each say so in one line and fail, and the tour writes no pictures.
TEST(CommandLine, TheGameWithoutItsContentSaysSoInOneLineAndFails) {
    e2e::TempDir dir;
    // Holds one content file and lacks strData.xml, so the folder exists but is incomplete. The
    // folder `nowhere` is never created, which gives the other message.
    dir.write("partial/mesk", "not all of it");
    struct Way {
        const char* name;
        std::vector<std::string> args;
    };
    const std::vector<Way> ways = {{"tour", {"--tour", dir.file("tour")}},
                                   {"driver", {"--headless", "--driver"}},
                                   {"window", {}}};
    for (const auto& [folder, missing] : {std::pair{"nowhere", "no assets folder at"},
                                          std::pair{"partial", "strData.xml is missing"}}) {
        for (const Way& way : ways) {
            std::vector<std::string> args = way.args;
            args.insert(args.end(), {"--assets", dir.file(folder)});
            // The tour is run without --data-dir. The empty() test comes first because the window
            // case has no args[0] to read.
            if (way.args.empty() || way.args[0] != "--tour") {
                args.insert(args.end(), {"--data-dir", dir.file("data")});
            }
            // The quit command ends a driver that starts in spite of the missing content, so the
            // test fails rather than waits.
            e2e::Run run = e2e::runPoemgrid(dir, args, "quit\n", "", e2e::gameBinary());
            const std::string where = std::string(way.name) + " on " + folder;
            EXPECT_EQ(run.exitCode, 1) << where;
            EXPECT_TRUE(run.lines.empty()) << where;
            EXPECT_EQ(run.errors.rfind("poemgrid: ", 0), 0u) << where << ": " << run.errors;
            EXPECT_NE(run.errors.find(missing), std::string::npos) << where << ": " << run.errors;
            // Exactly one newline means exactly one line of complaint.
            EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
            // Checked after every way, as all of them share this folder and none may leave
            // pictures in it.
            EXPECT_FALSE(std::filesystem::exists(dir.file("tour"))) << where;
        }
    }
}

TEST(CommandLine, TourWritesOnePictureAPrintedLineEach) {
    e2e::TempDir dir;
    // The folder given to --assets is never created, yet this run must succeed: the default
    // program does its tour without it.
    e2e::Run run = e2e::runPoemgrid(dir, {"--tour", dir.file("tour"), "--assets", dir.file("a")});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_GE(run.lines.size(), 2u);
    std::size_t pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("tour"))) {
        ++pictures;
        (void)entry;
    }
    // Together with the loop below, this shows that each printed path is a picture and that no
    // further files were written.
    EXPECT_EQ(pictures, run.lines.size());
    for (const std::string& path : run.lines) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Reads the size from the file's own bytes, as width and height.
        EXPECT_EQ(e2e::pngSize(bytes), std::make_pair(720, 1280)) << path;
    }
}

// The game's own tour: its output is the list of pictures; what the game reports on the way
// (host messages and the like) is not on the terminal unless asked for.
TEST(CommandLine, TheGamesTourPrintsOnlyItsPictures) {
    e2e::TempDir dir;
    // POEMGRID_LOG is removed so that a value set in the developer's shell cannot bring the log
    // messages back.
    e2e::Run run = e2e::runPoemgrid(dir, {"--tour", dir.file("tour")}, "", "env -u POEMGRID_LOG",
                                    e2e::gameBinary());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_FALSE(run.lines.empty());
    for (const std::string& line : run.lines) {
        // Each line must begin with the tour folder, so a stray message on standard output fails
        // here.
        EXPECT_EQ(line.rfind(dir.file("tour") + "/", 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(".png")) << line;
    }
    EXPECT_EQ(run.errors.find("info "), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("debug "), std::string::npos) << run.errors;
}

}  // namespace

namespace {

// The start screen's language pictures show which set a launch picked.
bool startsInTraditional(const std::vector<std::string>& args, const std::string& env) {
    e2e::TempDir dir;
    std::vector<std::string> all = {"--headless", "--driver", "--data-dir", dir.file("d")};
    all.insert(all.end(), args.begin(), args.end());
    e2e::Run run = e2e::runPoemgrid(dir, all, "dump\nquit\n", env, e2e::gameBinary());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(run.lines.empty());
    // The first line answers the dump. A picture path that starts with tr/ means the traditional
    // set. With no output the result is false, and the failure is already recorded above.
    return !run.lines.empty() && run.lines[0].find("\"image\":\"tr/") != std::string::npos;
}

TEST(CommandLine, TheLanguageFollowsTheLocaleOrTheLanguageOption) {
    // LC_ALL overrides LC_MESSAGES, which overrides LANG, so the stronger ones are removed before
    // LANG is tried.
    EXPECT_FALSE(startsInTraditional({}, "env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8"));
    EXPECT_FALSE(startsInTraditional({}, "env -u LC_ALL -u LC_MESSAGES LANG=zh_CN.UTF-8"));
    EXPECT_TRUE(startsInTraditional({}, "env -u LC_ALL -u LC_MESSAGES LANG=zh_TW.UTF-8"));
    // LC_MESSAGES alone is enough: zh_HK wins here although LANG says C.
    EXPECT_TRUE(startsInTraditional({}, "env -u LC_ALL LC_MESSAGES=zh_HK.UTF-8 LANG=C"));
    // The option wins over the system's locale, both ways.
    EXPECT_TRUE(startsInTraditional({"--language", "zh-Hant"}, "env LC_ALL=zh_CN.UTF-8"));
    // The option takes a locale name such as zh_CN as well as a script tag such as zh-Hant.
    EXPECT_FALSE(startsInTraditional({"--language", "zh_CN"}, "env LC_ALL=zh_TW.UTF-8"));
    e2e::TempDir dir;
    e2e::Run run = e2e::runPoemgrid(dir, {"--language"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("--language needs a value"), std::string::npos) << run.errors;
}

}  // namespace
