/*
 * Tests an include-rule checker in two ways: on small source trees written to a temporary folder,
 * and on single files handed over as text. The tree tests write a set of files that keeps the
 * rules and expect no report, then add one bad file and expect exactly one. The table test needs
 * no disk: it gives checkFile a path, a text and the names of the top folders. All three tests
 * take their rules from houseRules, so a change to those rules shows here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/layering/layering.h"

namespace {

using layering::Violation;

// A small tree laid out as the house is, every include in it allowed.
void writeCleanTree(const test_support::TempDir& tree) {
    tree.write("engine/core/ref.h", "#pragma once\n#include <utility>\n");
    // The last include is relative: from engine/scene it leads to engine/core/ref.h, which stays
    // inside engine and so must pass.
    tree.write("engine/scene/node.cpp",
               "#include \"engine/scene/node.h\"\n#include \"engine/core/ref.h\"\n"
               "#include <sqlite3.h>\n#include \"../core/ref.h\"\n");
    tree.write("engine/scene/node.h", "#pragma once\n#include \"engine/core/ref.h\"\n");
    // The line that names platform/sdl is a comment, so it must not count as an include.
    tree.write("game/app/globals.cpp",
               "#include \"game/app/globals.h\"\n#include \"engine/scene/node.h\"\n"
               "#include <sqlite3.h>\n// #include \"platform/sdl/window.h\" is for apps\n");
    tree.write("platform/core/services.cpp",
               "#include \"platform/core/services.h\"\n#include <SDL.h>\n"
               "#include \"engine/core/ref.h\"\n");
    // Blanks around the hash sign are legal C++, and SDL is allowed in this folder, so this
    // spelling must raise no report.
    tree.write("platform/sdl/window.cpp",
               "#include \"platform/core/services.h\"\n#include \"platform/sdl/window.h\"\n"
               "  #  include <SDL_mixer.h>\n");
    tree.write("platform/headless/driver.cpp",
               "#include \"platform/headless/driver.h\"\n#include \"platform/core/services.h\"\n");
    tree.write("apps/poemgrid/main.cpp",
               "#include \"game/app/globals.h\"\n#include \"platform/sdl/window.h\"\n"
               "#include \"platform/headless/driver.h\"\n#include \"engine/core/ref.h\"\n");
    tree.write("tools/lint/main.cpp", "#include \"tools/content/manifest.h\"\n");
    tree.write("tests/game/x_test.cpp",
               "#include \"platform/headless/driver.h\"\n#include \"tools/lint/checks.h\"\n"
               "#include <SDL.h>\n");
    // Folders no rule names, a build folder among them, are not read.
    tree.write("build/include-roots/game/game/x.cpp", "#include \"platform/sdl/window.h\"\n");
    tree.write("docs/notes.h", "#include <SDL.h>\n");
}

TEST(Layering, TheHouseAsItShouldBeHasNoViolation) {
    test_support::TempDir tree;
    writeCleanTree(tree);
    const std::vector<Violation> found = layering::checkTree(tree.path(), layering::houseRules());
    // Describing each violation makes a failing run name the file, line and include instead of a
    // bare count.
    for (const Violation& v : found) ADD_FAILURE() << layering::describe(v);
}

TEST(Layering, APlantedForbiddenIncludeIsFoundWithItsFileLineAndRule) {
    test_support::TempDir tree;
    writeCleanTree(tree);
    tree.write("engine/scene/sprite.cpp",
               "#include \"engine/scene/node.h\"\n\n#include \"game/app/globals.h\"\n");
    const std::vector<Violation> found = layering::checkTree(tree.path(), layering::houseRules());
    // An assertion that ends the test, because the lines below read found[0].
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "engine/scene/sprite.cpp");
    EXPECT_EQ(found[0].line, 3);
    EXPECT_EQ(found[0].include, "game/app/globals.h");
    EXPECT_EQ(found[0].rule, "engine");
    EXPECT_EQ(layering::describe(found[0]),
              "engine/scene/sprite.cpp:3: includes \"game/app/globals.h\", which engine may not "
              "use");
}

TEST(Layering, EachRuleRefusesWhatRunsAgainstIt) {
    // One file with a single include, and the rule that must refuse it. Files below platform
    // answer to a rule named by two folders, such as platform/sdl; the others answer to their top
    // folder.
    struct Case {
        std::string file;
        std::string include;
        std::string rule;
    };
    // Two rows test the spelling. SDL2/SDL_ttf.h must be known as SDL despite the folder before
    // it, and ../../game/app/globals.h climbs from engine/core to the root, so it must be refused
    // like the direct path.
    const std::vector<Case> cases = {
        {"engine/core/log.cpp", "#include \"platform/core/services.h\"", "engine"},
        {"engine/core/log.cpp", "#include \"apps/poemgrid/main.h\"", "engine"},
        {"engine/media/font.h", "#include <SDL.h>", "engine"},
        {"engine/media/font.h", "#include <SDL2/SDL_ttf.h>", "engine"},
        {"engine/core/log.cpp", "#include \"../../game/app/globals.h\"", "engine"},
        {"game/app/sound.cpp", "#include \"platform/headless/driver.h\"", "game"},
        {"game/app/sound.cpp", "#include <SDL_mixer.h>", "game"},
        {"game/app/sound.cpp", "#include \"apps/poemgrid/tour.h\"", "game"},
        {"platform/sdl/window.cpp", "#include \"platform/headless/driver.h\"", "platform/sdl"},
        {"platform/headless/driver.cpp", "#include \"platform/sdl/window.h\"", "platform/headless"},
        {"platform/web/page.cpp", "#include \"platform/sdl/window.h\"", "platform/web"},
        {"platform/core/services.cpp", "#include \"platform/sdl/window.h\"", "platform/core"},
        {"platform/core/services.cpp", "#include \"game/app/globals.h\"", "platform/core"},
        {"apps/poemgrid/main.cpp", "#include \"tests/support/temp_dir.h\"", "apps"},
        {"tools/lint/main.cpp", "#include \"engine/store/plist.h\"", "tools"},
    };
    // Listed by hand, since these cases have no tree on disk.
    const std::vector<std::string> top = {"engine", "game", "platform", "apps", "tools", "tests"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + ": " + c.include);
        const auto found =
            layering::checkFile(c.file, "// one\n" + c.include + "\n", layering::houseRules(), top);
        // A wrong count ends the whole test, so the rows after it are not run.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].line, 2);
        EXPECT_EQ(found[0].rule, c.rule);
    }
}

}  // namespace
