/*
 * Turns one text line into one action on a DriverTarget and one line of JSON. Driver::execute
 * drops the comment, splits the rest into words, matches the first word against the commands in
 * turn and checks the arguments before it acts. The helpers report bad input by throwing
 * CommandError, which execute turns into an error answer, so a bad line does not end the session.
 * Driver::run feeds execute from a stream until quit_ is set or the input ends. The words are
 * views into the line, so the caller's text must stay alive for the whole call.
 */
#include "platform/headless/driver.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <vector>

#include "engine/core/host_bridge.h"
#include "engine/core/json.h"
#include "engine/core/real_number.h"
#include "engine/director/director.h"
#include "engine/media/audio.h"
#include "engine/scene/node_path.h"
#include "engine/scene/scene.h"
#include "engine/store/settings_store.h"
#include "platform/headless/driver_target.h"

namespace platform {

namespace {

using Words = std::vector<std::string_view>;

// Runs of blanks count as one separator, and '\r' is among them because std::getline leaves it on
// lines that end in CRLF: "tap 10  20\r" gives "tap", "10" and "20". The views point into `line`,
// which restAfterFirstWord relies on.
Words splitWords(std::string_view line) {
    Words words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // At trailing blanks the second loop does not advance, so this test keeps an empty word
        // out of the list.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be consumed and the value finite, so "1.5x", "inf" and "nan" are all
// refused. Durations and coordinates can then be compared and rounded without special cases.
bool parseNumber(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = engine::readReal(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Whole numbers only: "2.5" stops at the point, so ptr is not the end, and a value too big for
// long long sets ec.
bool parseCount(std::string_view text, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Thrown inside one command to answer with an error; never leaves execute().
struct CommandError {
    std::string message;
};

// Argument access for one command. It keeps a reference to the word list, so the list must outlive
// it and hold at least the command word, which execute ensures by returning early on an empty
// list.
class Command {
  public:
    explicit Command(const Words& words) : words_(words) {}
    const std::string_view name() const { return words_[0]; }

    // Words are counted without the command word, and the count must match exactly. Call this
    // before number() or point(), which index the list without a check of their own.
    void expectArgs(std::size_t count) const {
        if (words_.size() - 1 != count)
            throw CommandError{std::string(name()) + " takes " + std::to_string(count) +
                               (count == 1 ? " argument" : " arguments")};
    }
    // The index counts from the command word at 0, so the first argument is number(1).
    double number(std::size_t i) const {
        double v = 0;
        if (!parseNumber(words_[i], v))
            throw CommandError{"not a number: \"" + std::string(words_[i]) + "\""};
        return v;
    }
    // Reads two neighbouring words, i and i + 1: for "drag 10 20 30 40 0.5", point(1) is (10, 20)
    // and point(3) is (30, 40).
    engine::Vec2 point(std::size_t i) const {
        return {static_cast<float>(number(i)), static_cast<float>(number(i + 1))};
    }

  private:
    const Words& words_;
};

std::string okAnswer() {
    return "{\"ok\":true}";
}

std::string timeAnswer(double t) {
    engine::JsonWriter out;
    out.beginObject().field("ok", true).field("time", t).endObject();
    return out.take();
}

// The message can quote the user's own words, quotation marks included, so it goes through
// JsonWriter instead of being pasted into a string as okAnswer's fixed text is.
std::string errorAnswer(const std::string& message) {
    engine::JsonWriter out;
    out.beginObject().field("ok", false).field("error", message).endObject();
    return out.take();
}

std::string settingsAnswer() {
    engine::JsonWriter out;
    out.beginObject().field("ok", true).key("settings").beginObject();
    for (const auto& entry : engine::settings().all()) {
        out.key(entry.key);
        // A Bool entry keeps its value as a number; the comparison hands the writer a bool, so
        // such settings can be told from numeric ones in the answer.
        if (entry.type == engine::SettingsStore::Type::Bool) {
            out.value(entry.value != 0);
        } else {
            out.value(entry.value);
        }
    }
    out.endObject().endObject();
    return out.take();
}

std::string audioAnswer() {
    engine::JsonWriter out;
    out.beginObject().field("ok", true).key("events").beginArray();
    for (const auto& e : engine::audio().takeEvents()) {
        out.beginObject()
            .field("t", e.t)
            .field("op", e.op)
            .field("file", e.file)
            .field("loop", e.loop)
            .endObject();
    }
    out.endArray().endObject();
    return out.take();
}

// The JSON keys are the protocol's and differ from the record's fields in two places: classPath
// goes out as "class" and arg as "code".
std::string hostAnswer() {
    engine::JsonWriter out;
    out.beginObject().field("ok", true).key("calls").beginArray();
    for (const auto& c : engine::hostBridge().takeCalls()) {
        out.beginObject()
            .field("t", c.t)
            .field("class", c.classPath)
            .field("method", c.method)
            .field("signature", c.signature)
            .field("code", c.arg)
            .endObject();
    }
    out.endArray().endObject();
    return out.take();
}

// The rest of the line after the command word, as typed (a path may hold spaces).
std::string_view restAfterFirstWord(std::string_view line, std::string_view first) {
    // The pointer difference is valid only because `first` is a view into this same `line`. A
    // copied word would give a meaningless offset.
    std::size_t at = static_cast<std::size_t>(first.data() - line.data()) + first.size();
    std::string_view rest = line.substr(at);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.remove_suffix(1);
    return rest;
}

// The visible node that a path names in the running scene; null when there is none.
engine::Node* nodeAt(std::string_view text) {
    // A path that does not parse is an error at once, while a well-formed path that matches
    // nothing gives null. This lets waitForNode keep trying the second case without waiting out a
    // typing mistake.
    std::optional<engine::NodePath> path = engine::NodePath::parse(text);
    if (!path)
        throw CommandError{"not a node path: \"" + std::string(text) +
                           "\" (tags or [index] steps joined by /)"};
    engine::Scene* scene = engine::Director::get().runningScene();
    return scene ? engine::findVisible(*scene, *path) : nullptr;
}

// Searches depth first and stops at the first node with a running action. Visibility is not looked
// at, so an action on a hidden child also counts as movement.
bool runsActions(const engine::Node& node) {
    if (node.numberOfRunningActions() > 0) return true;
    for (const auto& child : node.children())
        if (runsActions(*child)) return true;
    return false;
}

// Frames until the node at `path` is visible (and, when `still`, neither it nor anything under
// it runs an action), for at most `seconds` (as typed in `secondsText`).
std::string waitForNode(DriverTarget& p, std::string_view path, double seconds,
                        std::string_view secondsText, bool still) {
    if (seconds < 0 || seconds > Driver::kMaxWaitSeconds)
        throw CommandError{"a wait takes 0 to " + std::to_string(int(Driver::kMaxWaitSeconds)) +
                           " seconds"};
    // Rounding matters because kFrameSeconds is a float slightly above 1/60: 2 s divides to just
    // under 120, and cutting off the fraction would lose a frame.
    const long most = std::lround(seconds / DriverTarget::kFrameSeconds);
    engine::Node* node = nullptr;
    for (long frame = 0;; ++frame) {
        // The node is looked up anew on each pass, since the frame before may have removed it or
        // changed the running scene; a pointer kept across p.frame() could dangle.
        node = nodeAt(path);
        if (node && (!still || !runsActions(*node))) return timeAnswer(p.time());
        // The limit is tested after the lookup, so the state after the last frame is still
        // examined. With `most` at 120 there are up to 121 lookups and 120 frames; with 0 seconds
        // there is one lookup and no frame.
        if (frame >= most) break;
        p.frame();
    }
    // A node that never showed is said so, whichever wait it was.
    throw CommandError{std::string(node ? "the node at " : "no visible node at ") +
                       std::string(path) + (node ? " still moves" : "") + " after " +
                       std::string(secondsText) + " s"};
}

}  // namespace

// Both the blank-line return and the split come after the comment is cut, so a "#" ends the
// command wherever it stands, even inside a screenshot path.
std::string Driver::execute(std::string_view line) {
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    Words words = splitWords(line);
    if (words.empty()) return "";
    Command cmd(words);
    std::string_view name = cmd.name();
    DriverTarget& p = platform_;
    try {
        // After "quit" the target has been shut down, so further commands are refused here before
        // they can reach it. Blank lines still return an empty string.
        if (quit_) throw CommandError{"the application has quit"};
        if (name == "wait") {
            cmd.expectArgs(1);
            double s = cmd.number(1);
            if (s < 0 || s > kMaxWaitSeconds)
                throw CommandError{"wait takes 0 to " + std::to_string(int(kMaxWaitSeconds)) +
                                   " seconds"};
            p.wait(s);
            return timeAnswer(p.time());
        }
        if (name == "frames") {
            cmd.expectArgs(1);
            long long n = 0;
            // The same limit as for "wait", in frames: 3600 * 60 = 216000. That also keeps the
            // cast to int below in range.
            long long most = static_cast<long long>(kMaxWaitSeconds * 60);
            if (!parseCount(words[1], n) || n < 0 || n > most)
                throw CommandError{"frames takes a whole number from 0 to " + std::to_string(most)};
            p.frames(static_cast<int>(n));
            return timeAnswer(p.time());
        }
        if (name == "tap" || name == "down" || name == "move" || name == "up") {
            cmd.expectArgs(2);
            engine::Vec2 at = cmd.point(1);
            if (name == "tap") p.tap(at);
            if (name == "down") p.down(at);
            if (name == "move") p.move(at);
            if (name == "up") p.up(at);
            return okAnswer();
        }
        if (name == "tap-node") {
            cmd.expectArgs(1);
            engine::Node* node = nodeAt(words[1]);
            if (!node) throw CommandError{"no visible node at " + std::string(words[1])};
            // The tap goes to the node's centre as a position through the event dispatcher, not to
            // the node itself, so the usual touch handling decides who receives it.
            p.tap(engine::worldCentre(*node));
            return okAnswer();
        }
        if (name == "wait-node" || name == "wait-still") {
            cmd.expectArgs(2);
            // The third word is passed both as a number and as typed, so the timeout message
            // repeats "0.5" instead of a reformatted value.
            return waitForNode(p, words[1], cmd.number(2), words[2], name == "wait-still");
        }
        if (name == "cancel") {
            cmd.expectArgs(0);
            p.cancel();
            return okAnswer();
        }
        if (name == "drag") {
            cmd.expectArgs(5);
            engine::Vec2 from = cmd.point(1), to = cmd.point(3);
            double s = cmd.number(5);
            if (s < 0 || s > kMaxWaitSeconds) throw CommandError{"drag takes a duration >= 0"};
            p.drag(from, to, s);
            return okAnswer();
        }
        if (name == "key") {
            cmd.expectArgs(1);
            if (words[1] != "back")
                throw CommandError{"unknown key \"" + std::string(words[1]) + "\""};
            p.keyBack();
            return okAnswer();
        }
        if (name == "background" || name == "foreground") {
            cmd.expectArgs(0);
            name == "background" ? p.background() : p.foreground();
            return okAnswer();
        }
        if (name == "dump") {
            cmd.expectArgs(0);
            engine::JsonWriter out;
            out.beginObject().field("ok", true).field("time", p.time()).key("scene");
            // dumpScene returns finished JSON, so it is inserted raw; as an ordinary value it
            // would become a quoted string. Without a scene the text is null, which keeps the
            // answer valid.
            out.raw(p.dumpScene()).endObject();
            return out.take();
        }
        if (name == "screenshot") {
            // The path comes from the line and not from the words, so inner spaces survive:
            // "screenshot my shots/a.png" writes to "my shots/a.png".
            std::string path(restAfterFirstWord(line, words[0]));
            if (path.empty()) throw CommandError{"screenshot takes a file path"};
            if (!p.screenshot(path)) throw CommandError{"cannot write " + path};
            return okAnswer();
        }
        if (name == "settings") {
            cmd.expectArgs(0);
            return settingsAnswer();
        }
        if (name == "audio") {
            cmd.expectArgs(0);
            return audioAnswer();
        }
        if (name == "host") {
            cmd.expectArgs(0);
            return hostAnswer();
        }
        if (name == "quit") {
            cmd.expectArgs(0);
            p.shutdown();
            // Set once the shutdown is done; it ends the loop in run() and keeps run() from
            // shutting the target down a second time.
            quit_ = true;
            return okAnswer();
        }
        throw CommandError{"unknown command \"" + std::string(name) + "\""};
    } catch (const CommandError& e) {
        return errorAnswer(e.message);
    }
}

int Driver::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        std::string answer = execute(line);
        if (answer.empty()) continue;
        out << answer << '\n';
        // A peer may wait for this answer before it sends the next command, so the line must not
        // linger in the stream's buffer.
        out.flush();
    }
    if (!quit_) platform_.shutdown();
    return 0;
}

}  // namespace platform
