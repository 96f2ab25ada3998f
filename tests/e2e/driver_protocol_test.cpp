/*
 * Runs the sample application as a separate process and checks the text protocol it speaks:
 * commands go in one per line, and answers come back as one JSON object per line. A test writes a
 * script into its own temporary folder, runs the binary, parses the output lines with json_lite
 * and compares them by position, so answer i belongs to command i. The times in the answers are
 * virtual and advance by frames of 1/60 s, which is why exact values can be expected. State passes
 * from one process to the next through the data folder, so two runs sharing a TempDir share their
 * settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "apps/poemgrid/sample_application.h"
#include "e2e_support.h"
#include "engine/core/utf8.h"
#include "json_lite.h"

using json_lite::Value;
namespace sample = poemgrid::sample;

namespace {

// A line that does not parse is reported but left out of the result, which shifts the later
// answers down by one. EXPECT does not stop the test, so callers compare the size with the number
// of commands before they index.
std::vector<Value> parseAll(const e2e::Run& run) {
    std::vector<Value> answers;
    for (const std::string& line : run.lines) {
        auto v = json_lite::parse(line);
        EXPECT_TRUE(v && v->isObject()) << "not one JSON object: " << line;
        if (v) answers.push_back(*v);
    }
    return answers;
}

// The path has two steps, the menu's tag and then the item's tag: item 21 in a menu tagged 20
// gives "tap-node 20/21".
std::string tapNode(int item) {
    return "tap-node " + std::to_string(sample::kMenuTag) + "/" + std::to_string(item);
}

TEST(DriverProtocol, EveryCommandAnswersExactlyOneJsonLine) {
    e2e::TempDir dir;
    // Each command is paired with a check of its answer; an empty function means that only "ok" is
    // checked. The entries run in order in one process and later ones build on earlier ones: 0.55
    // is 0.5 s plus 3 frames of 1/60 s. A new command that takes frames therefore changes the
    // expected time of the checks after it.
    const std::vector<std::pair<std::string, std::function<void(const Value&)>>> commands = {
        {"wait 0.5", [](const Value& a) { EXPECT_DOUBLE_EQ(a["time"].number(), 0.5); }},
        {"frames 3", [](const Value& a) { EXPECT_NEAR(a["time"].number(), 0.55, 1e-4); }},
        {"tap 10 10", {}},
        {"tap-node 20/21", {}},
        // Two taps of two frames each; a node already there is waited for no frame.
        {"wait-node 20/[1] 1",
         [](const Value& a) { EXPECT_NEAR(a["time"].number(), 0.55 + 4.0 / 60, 1e-4); }},
        {"wait-still 20 1", [](const Value& a) { EXPECT_TRUE(a["time"].isNumber()); }},
        {"down 100 100", {}},
        {"move 120 110", {}},
        {"up 120 110", {}},
        {"down 5 5", {}},
        {"cancel", {}},
        {"drag 100 900 600 900 0.25", {}},
        {"key back", {}},
        {"background", {}},
        {"foreground", {}},
        {"dump", [](const Value& a) { EXPECT_TRUE(a["scene"].isObject()); }},
        {"screenshot " + dir.file("shot one.png"), {}},
        {"settings", [](const Value& a) { EXPECT_TRUE(a["settings"].isObject()); }},
        {"audio", [](const Value& a) { EXPECT_TRUE(a["events"].isArray()); }},
        {"host", [](const Value& a) { EXPECT_TRUE(a["calls"].isArray()); }},
        {"quit", {}},
    };
    // The comment line, the blank line and the trailing comments must produce no answer, or the
    // line count below would not match.
    std::string script = "# every command once\n\n";
    for (const auto& [line, check] : commands) script += line + "   # trailing comment\n";
    script += "wait 1\n";  // after quit: never read

    e2e::Run run = e2e::runScript(dir, script);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The wait after quit would add a line here if it were read.
    ASSERT_EQ(run.lines.size(), commands.size()) << run.errors;
    std::vector<Value> answers = parseAll(run);
    ASSERT_EQ(answers.size(), commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(commands[i].first);
        // operator[] throws on a missing key and boolean() on a value of another kind, so the kind
        // is asserted before the value is read.
        ASSERT_TRUE(answers[i]["ok"].isBool());
        EXPECT_TRUE(answers[i]["ok"].boolean()) << run.lines[i];
        if (commands[i].second) commands[i].second(answers[i]);
    }
    // The file name contains a space, so finding the picture also shows that the path runs to the
    // end of the command, without the trailing comment.
    EXPECT_EQ(e2e::pngSize(dir.read("shot one.png")), std::make_pair(720, 1280));
}

// Covers unknown words, wrong case, missing, extra, non-numeric and out-of-range arguments, a
// picture in a folder that does not exist, and nodes that are not in the scene.
TEST(DriverProtocol, MalformedCommandsAnswerAnErrorAndTheDriverGoesOn) {
    e2e::TempDir dir;
    const std::vector<std::string> bad = {
        "bogus",
        "WAIT 1",
        "wait",
        "wait abc",
        "wait -1",
        "wait 1e9",
        "wait nan",
        "frames 1.5",
        "frames -2",
        "tap 1",
        "tap 1 2 3",
        "tap x 2",
        "move 1",
        "cancel now",
        "drag 1 2 3 4",
        "key home",
        "key",
        "dump extra",
        "screenshot",
        "quit now",
        "screenshot " + dir.file("no/such/folder/x.png"),
        "tap-node",
        "tap-node 20 21",
        "tap-node 20/",
        "tap-node x",
        "tap-node 20/99",
        "tap-node 20/[7]",
        "wait-node 20",
        "wait-node 20 -1",
        "wait-still 20/[0] x",
    };
    std::string script;
    for (const std::string& line : bad) script += line + "\n";
    // A valid command at the end shows that the driver still works after the last error.
    script += "frames 2\n";
    e2e::Run run = e2e::runScript(dir, script);
    EXPECT_EQ(run.exitCode, 0);
    std::vector<Value> answers = parseAll(run);
    ASSERT_EQ(answers.size(), bad.size() + 1) << run.errors;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(bad[i]);
        EXPECT_FALSE(answers[i]["ok"].boolean());
        ASSERT_TRUE(answers[i]["error"].isString());
        EXPECT_FALSE(answers[i]["error"].string().empty());
    }
    EXPECT_TRUE(answers.back()["ok"].boolean());
    // Only the two frames just asked for have passed, about 0.0333 s. A failed command that moved
    // the clock by even one frame would break the 1e-4 tolerance.
    EXPECT_NEAR(answers.back()["time"].number(), 2.0 / 60, 1e-4);
}

// The inputs hold stray bytes, sequences cut short and an encoded surrogate (ED A0 80), none of
// which is valid UTF-8. An error that quotes its command must replace such bytes on the way out.
TEST(DriverProtocol, AnswersAreValidUtf8WhateverBytesCameIn) {
    e2e::TempDir dir;
    const std::vector<std::string> bad = {
        "tap\xFF 1 2",
        "bogus \xE4\xB8",
        "key \xC3",
        "wait \xED\xA0\x80",
        "\x80\x80\x80",
        "frames 1\xF4\x90",
        "screenshot " + dir.file("\xFE/x.png"),
    };
    std::string script;
    for (const std::string& line : bad) script += line + "\n";
    script += "settings\n";
    e2e::Run run = e2e::runScript(dir, script);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), bad.size() + 1) << run.errors;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        // Checked on the raw line, because json_lite copies the bytes of a string without looking
        // at their encoding.
        EXPECT_TRUE(engine::isValidUtf8(run.lines[i])) << run.lines[i];
        auto answer = json_lite::parse(run.lines[i]);
        ASSERT_TRUE(answer && answer->isObject()) << run.lines[i];
        if (i < bad.size()) {
            EXPECT_FALSE((*answer)["ok"].boolean()) << run.lines[i];
        }
    }
    // The byte that was no character is shown as one, so the player of the script sees where.
    EXPECT_NE(run.lines[0].find("tap\xEF\xBF\xBD"), std::string::npos) << run.lines[0];
}

// Checks the fields every node carries, and those of the kinds that have more.
void expectNodeFields(const Value& node, std::set<std::string>& typesSeen) {
    static const std::vector<std::string> kNumbers = {"tag", "z",  "x",   "y",       "wx",
                                                      "wy",  "w",  "h",   "ax",      "ay",
                                                      "sx",  "sy", "rot", "opacity", "actions"};
    // A failed ASSERT returns from this call only: the rest of this node and its children are
    // skipped, while the caller goes on with the next sibling.
    ASSERT_TRUE(node.isObject());
    ASSERT_TRUE(node["type"].isString());
    ASSERT_TRUE(node["class"].isString());
    const std::string type = node["type"].string();
    // Traces nest through the recursion, so a failure deep in the tree lists the type and class of
    // its ancestors too.
    SCOPED_TRACE(type + "/" + node["class"].string());
    // The set is passed by reference through the recursion and ends up with the types of the whole
    // tree.
    typesSeen.insert(type);
    for (const std::string& key : kNumbers) {
        // has() comes first because operator[] throws on a missing key, which would end the whole
        // test instead of reporting one field.
        EXPECT_TRUE(node.has(key) && node[key].isNumber()) << key;
    }
    EXPECT_TRUE(node["visible"].isBool());
    ASSERT_TRUE(node["color"].isArray());
    EXPECT_EQ(node["color"].array().size(), 3u);
    if (type == "Sprite") {
        EXPECT_TRUE(node["image"].isString());
        EXPECT_TRUE(node["frame"].isBool());
    }
    if (type == "Label") {
        EXPECT_TRUE(node["text"].isString());
        EXPECT_TRUE(node["font"].isString());
        EXPECT_TRUE(node["size"].isNumber());
    }
    if (type == "MenuItem" || type == "MenuItemSprite") {
        EXPECT_TRUE(node["enabled"].isBool());
        EXPECT_TRUE(node["selected"].isBool());
    }
    if (type == "ScrollView" || type == "TableView") {
        ASSERT_TRUE(node["offset"].isArray());
        EXPECT_EQ(node["offset"].array().size(), 2u);
    }
    if (type == "ProgressTimer") {
        EXPECT_TRUE(node["percent"].isNumber());
    }
    ASSERT_TRUE(node["children"].isArray());
    for (const Value& child : node["children"].array()) expectNodeFields(child, typesSeen);
}

// Searches depth first, a node before its children, so the first match in that order wins if a tag
// is repeated. The pointer leads into the parsed tree and is good only while the answer it came
// from lives; null means that no node has the tag.
const Value* findByTag(const Value& node, int tag) {
    if (node["tag"].number() == tag) return &node;
    for (const Value& child : node["children"].array())
        if (const Value* found = findByTag(child, tag)) return found;
    return nullptr;
}

TEST(DriverProtocol, DumpCarriesEveryFieldOfEveryNode) {
    e2e::TempDir dir;
    e2e::Run run = e2e::runScript(dir, "wait 1\ndump\n");
    std::vector<Value> answers = parseAll(run);
    ASSERT_EQ(answers.size(), 2u) << run.errors;
    const Value& dump = answers[1];
    EXPECT_TRUE(dump["ok"].boolean());
    // The wait ends at exactly 1.0, and the dump adds no frame of its own.
    EXPECT_DOUBLE_EQ(dump["time"].number(), 1.0);
    const Value& scene = dump["scene"];
    std::set<std::string> types;
    expectNodeFields(scene, types);
    EXPECT_EQ(scene["type"].string(), "Scene");
    EXPECT_EQ(scene["tag"].number(), -1);
    for (const char* t : {"Layer", "ColorLayer", "Sprite", "Label", "Menu", "MenuItem",
                          "ProgressTimer", "ParticleSystem", "ScrollView"}) {
        EXPECT_TRUE(types.count(t)) << "no " << t << " in the sample scene";
    }
    EXPECT_EQ(scene["children"].array().at(0)["class"].string(), "SampleLayer");

    const Value* counter = findByTag(scene, sample::kCounterTag);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ((*counter)["text"].string(), "taps: 0");
    // Anchor in design coordinates: the label is centred where it was put.
    EXPECT_NEAR((*counter)["wx"].number(), 360, 0.01);
    const Value* seal = findByTag(scene, sample::kSealTag);
    ASSERT_NE(seal, nullptr);
    EXPECT_EQ((*seal)["actions"].number(), 1);
    EXPECT_NEAR((*seal)["rot"].number(), 45, 0.5);  // 8 s a turn, 1 s in
}

TEST(DriverProtocol, TapReachesTheSceneAndIsReportedBySettingsAudioAndHost) {
    e2e::TempDir dir;
    // audio and host are each asked twice: the first answer carries the logged entries, and the
    // second must be empty because reading takes them away. Answers follow the script, so settings
    // is number 2, audio 3 and 4, host 5 and 6.
    std::string script =
        "wait 0.5\n" + tapNode(sample::kTapItemTag) + "\nsettings\naudio\naudio\nhost\nhost\n";
    e2e::Run run = e2e::runScript(dir, script, {"--epoch", "1700000000"});
    std::vector<Value> answers = parseAll(run);
    ASSERT_EQ(answers.size(), 7u) << run.errors;
    EXPECT_EQ(answers[2]["settings"][sample::kTapsKey].number(), 1);

    const auto& events = answers[3]["events"].array();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["op"].string(), "effect");
    EXPECT_EQ(events[0]["file"].string(), "sample_tap.mp3");
    EXPECT_FALSE(events[0]["loop"].boolean());
    // Released on the frame after the press: 0.5 s plus one frame.
    EXPECT_NEAR(events[0]["t"].number(), 0.5 + 1.0 / 60, 1e-4);
    EXPECT_TRUE(answers[4]["events"].array().empty());

    const auto& calls = answers[5]["calls"].array();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["class"].string(), sample::kHostClass);
    EXPECT_EQ(calls[0]["method"].string(), "SendMsg");
    EXPECT_EQ(calls[0]["signature"].string(), "(I)V");
    EXPECT_EQ(calls[0]["code"].number(), 2);
    EXPECT_TRUE(answers[6]["calls"].array().empty());

    // Booleans come out as true/false; the tap count survives into the next run.
    script = tapNode(sample::kMusicItemTag) + "\nsettings\naudio\ndump\n";
    // runScript puts the data folder inside dir, so reusing dir gives this second process the
    // settings the first one stored.
    run = e2e::runScript(dir, script);
    // events and calls refer into the old answers and must not be used after this assignment.
    answers = parseAll(run);
    ASSERT_EQ(answers.size(), 4u) << run.errors;
    // Still 1: tapping the music item changes its own key and is not counted as a tap.
    EXPECT_EQ(answers[1]["settings"][sample::kTapsKey].number(), 1);
    ASSERT_TRUE(answers[1]["settings"][sample::kMusicKey].isBool());
    EXPECT_TRUE(answers[1]["settings"][sample::kMusicKey].boolean());
    const auto& music = answers[2]["events"].array();
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["op"].string(), "music");
    EXPECT_TRUE(music[0]["loop"].boolean());
    const Value* counter = findByTag(answers[3]["scene"], sample::kCounterTag);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ((*counter)["text"].string(), "taps: 1");
}

TEST(DriverProtocol, DriverReadsStdinAndEndOfInputStillShutsDown) {
    e2e::TempDir dir;
    // There is no script option and no quit here, so the commands come from stdin and its end
    // alone has to bring about an exit with code 0.
    e2e::Run run = e2e::runPoemgrid(dir, {"--headless", "--driver", "--data-dir", dir.file("data")},
                                    "frames 1\ndump\n");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 2u) << run.errors;
    EXPECT_TRUE(json_lite::parse(run.lines[1]).has_value());
    // The store was opened in the data folder and closed cleanly.
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/settings.db")));
}

}  // namespace
