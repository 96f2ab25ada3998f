// Memory over a long session: the game launched headless on the built content and played for
// two hours of virtual time (POEMGRID_SOAK_MINUTES to change it) through its real layers, every
// frame drawn as a phone would draw it. Round after round it visits all four modes from the
// start screen: poem lists of each grade scrolled and their current poem solved (or lost), the
// quiz answered right and wrong, fill-in lines spelt right, wrong and left to time out, riddles
// with bought clues, wrong rows and revealed characters; help pages, tips, finish dialogs, the
// rating prompt, level maps turned page by page, leaving and returning. Progress grows as it
// goes, so later rounds meet poems, questions and characters the earlier ones did not.
//
// Resident memory (VmRSS, and the peak VmHWM, from /proc/self/status) is printed every ten
// virtual minutes and reported as counters after 10 minutes and at the end, with what the
// caches under the memory budget hold and the pixels of every texture alive.
#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/media/memory_budget.h"
#include "engine/media/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/app_factory.h"
#include "game/app/globals.h"
#include "game/app/play_moves.h"
#include "game/dialogs/clsrw_finish_dlg_layer.h"
#include "game/dialogs/finish_dlg_layer.h"
#include "game/dialogs/ggxs_finish_dlg_layer.h"
#include "game/dialogs/simple_dlg_layer.h"
#include "game/dialogs/tip_dlg_layer.h"
#include "game/modes/fillin/ggxs_game_layer.h"
#include "game/modes/poem/game_layer.h"
#include "game/modes/riddle/clsrw_game_layer.h"
#include "game/screens/level_view.h"
#include "game/screens/list_layer.h"
#include "game/screens/select_game.h"
#include "game/screens/select_pass_layer.h"
#include "game/screens/start_layer.h"
#include "platform/core/sdl_render_backend.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless_platform.h"

namespace {

using play_moves::tap;

std::string assetsDir() {
    const char* fromEnvironment = std::getenv("POEMGRID_ASSETS");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : POEMGRID_ASSETS_DIR;
}

double soakMinutes() {
    const char* fromEnvironment = std::getenv("POEMGRID_SOAK_MINUTES");
    const double minutes = fromEnvironment ? std::atof(fromEnvironment) : 0;
    return minutes > 0 ? minutes : 120;
}

struct Memory {
    long rssKb = 0;
    long peakKb = 0;
};

Memory residentMemory() {
    Memory m;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) m.rssKb = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) m.peakKb = std::atol(line.c_str() + 6);
    }
    return m;
}

// Resident memory by kind of mapping, from /proc/self/smaps: the heap and anonymous mappings
// (pixels, caches), the program and its libraries, files mapped for reading (the content), and
// the rest (stacks and the kernel's pages).
struct MemoryParts {
    long heapKb = 0;
    long codeKb = 0;
    long filesKb = 0;
    long otherKb = 0;
};

MemoryParts residentParts() {
    MemoryParts parts;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    long* kind = &parts.otherKb;
    while (std::getline(smaps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            *kind += std::atol(line.c_str() + 4);
            continue;
        }
        // A mapping's first line: addresses, permissions, offset, device, inode, path.
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, path;
        if (!(fields >> range >> perms >> offset >> device >> inode) || range.find('-') == 0 ||
            range.find('-') == std::string::npos || perms.size() != 4)
            continue;
        std::getline(fields >> std::ws, path);
        if (path.empty() || path == "[heap]") {
            kind = &parts.heapKb;
        } else if (path[0] == '[') {
            kind = &parts.otherKb;
        } else if (path.find(".so") != std::string::npos || perms[2] == 'x' ||
                   path.find("/bench_") != std::string::npos) {
            kind = &parts.codeKb;
        } else {
            kind = &parts.filesKb;
        }
    }
    return parts;
}

// The running screen as its classes: the scene's layers and the dialogs up on them.
std::string screenName() {
    const auto nameOf = [](const engine::Node& node) {
        const char* mangled = typeid(node).name();
        int status = 0;
        char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        std::string name = status == 0 && plain ? plain : mangled;
        std::free(plain);
        return name;
    };
    engine::Scene* scene = engine::Director::get().runningScene();
    if (!scene) return "(no scene)";
    std::string name;
    for (const auto& child : scene->children()) {
        if (!name.empty()) name += " + ";
        name += nameOf(*child);
        for (const auto& inner : child->children()) {
            const std::string innerName = nameOf(*inner);
            if (innerName.find("Dlg") != std::string::npos) name += " / " + innerName;
        }
    }
    return name;
}

// The peak resident memory so far in kB, as the kernel counts it (VmHWM).
long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double mb(long kb) {
    return static_cast<double>(kb) / 1024.0;
}

double megabytes(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The headless platform with every frame drawn into its surface, as a window draws each one,
// and resident memory sampled every ten virtual minutes.
class DrawnFrames : public platform::DriverTarget {
  public:
    static constexpr double kSampleSeconds = 600;

    explicit DrawnFrames(platform::HeadlessPlatform& headless) : headless_(headless) {}

    void frame() override {
        headless_.frame();
        engine::Director::get().drawFrame(headless_.renderBackend());
        // Which screen raised the peak, each time it rises by a megabyte or more.
        if (const long peak = peakKb(); peak >= peakSeenKb + 1024) {
            peakSeenKb = peak;
            peakScreen = screenName();
            const auto backend = headless_.renderBackend().heldBytes();
            std::fprintf(stderr,
                         "soak: %4.0f min  new peak %6.1f MB  textures %5.1f MB  renderer "
                         "%4.1f+%4.1f MB on %s\n",
                         time() / 60, mb(peak), megabytes(engine::Texture::liveBytes()),
                         megabytes(backend.uploads), megabytes(backend.scaled), peakScreen.c_str());
        }
        if (time() >= nextSample_) {
            samples.push_back(residentMemory());
            nextSample_ += kSampleSeconds;
            const MemoryParts parts = residentParts();
            const auto backend = headless_.renderBackend().heldBytes();
            std::fprintf(stderr,
                         "soak: %4.0f min  resident %6.1f MB  peak %6.1f MB  caches %5.1f MB  "
                         "textures %5.1f MB  renderer %4.1f+%4.1f MB  (heap %5.1f, code "
                         "%4.1f, files %4.1f, other %4.1f MB) on %s\n",
                         time() / 60, mb(samples.back().rssKb), mb(samples.back().peakKb),
                         megabytes(engine::memoryBudget().heldBytes()),
                         megabytes(engine::Texture::liveBytes()), megabytes(backend.uploads),
                         megabytes(backend.scaled), mb(parts.heapKb), mb(parts.codeKb),
                         mb(parts.filesKb), mb(parts.otherKb), screenName().c_str());
        }
    }
    void background() override { headless_.background(); }
    void foreground() override { headless_.foreground(); }
    void shutdown() override { headless_.shutdown(); }
    bool screenshot(const std::string& path) override { return headless_.screenshot(path); }

    std::vector<Memory> samples;  // one every kSampleSeconds
    long peakSeenKb = 0;
    std::string peakScreen;  // what was up when the peak was last raised

  private:
    platform::HeadlessPlatform& headless_;
    double nextSample_ = kSampleSeconds;
};

// The node class of the running scene's screen: its first child that is a game layer.
template <class Screen>
Screen* runningScreen() {
    engine::Scene* scene = engine::Director::get().runningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->children())
        if (auto* screen = dynamic_cast<Screen*>(child.get())) return screen;
    return nullptr;
}

template <class Dialog>
Dialog* childDialog(engine::Node* layer, int tag) {
    return layer ? dynamic_cast<Dialog*>(layer->getChildByTag(tag)) : nullptr;
}

// The position of a dialog's button, or nothing when it is hidden or missing.
bool buttonPosition(engine::Menu* menu, std::size_t index, engine::Vec2& at) {
    if (!menu || index >= menu->children().size()) return false;
    engine::Node* button = menu->children()[index].get();
    if (!button->isVisible()) return false;
    at = button->worldAnchorPosition();
    return true;
}

bool onScreen(engine::Vec2 p) {
    return p.x > 20 && p.x < 700 && p.y > 60 && p.y < 1220;
}

// A player who goes round the four modes, reading each screen as it stands.
class Player {
  public:
    explicit Player(DrawnFrames& target) : target_(target), driver_(target) {}

    void playRound(int round) {
        round_ = round;
        // The titles slide in; the music goes off and on again now and then.
        run({"wait 3"});
        if (round % 3 == 0) {
            const engine::Vec2 music{StartLayer::kMusicX, StartLayer::kMusicY};
            run({tap(music), "wait 0.5", tap(music), "wait 0.5"});
        }
        visit([&] { poems(); });
        visit([&] { quiz(); });
        visit([&] { fillIn(); });
        visit([&] { riddles(); });
        if (round % 2 == 1) run({"background", "wait 2", "foreground", "wait 1"});
    }

    double time() const { return target_.time(); }

    int failedCommands = 0;
    int recoveries = 0;
    int passes[4] = {};  // poems, quiz, fill-in, riddles

  private:
    static constexpr const char* kSettle = "wait 1";

    void run(const std::vector<std::string>& commands) {
        for (const std::string& command : commands)
            if (driver_.execute(command).rfind("{\"ok\":true", 0) != 0) ++failedCommands;
    }

    // One visit from the start screen, which it leaves and comes back to; a visit that got
    // lost is brought back with the Back key.
    void visit(const std::function<void()>& play) {
        run({tap({StartLayer::kStartX, StartLayer::kStartY}), kSettle});
        if (runningScreen<SelectGame>()) play();
        for (int i = 0; i < 12 && !runningScreen<StartLayer>(); ++i) {
            if (i >= 5) ++recoveries;
            run({"key back", kSettle});
        }
        if (!runningScreen<StartLayer>()) ++recoveries;
    }

    void declineRating(engine::Node* layer) {
        auto* prompt = childDialog<SimpleDlgLayer>(layer, GameLayer::kGoodMarkDlgTag);
        if (!prompt) return;
        run({"wait 0.4"});
        // The player rates now and then, which asks the host for the store page.
        engine::Vec2 at;
        if (buttonPosition(prompt->buttonMenu(), round_ % 4 == 0 ? 0 : 1, at))
            run({tap(at), "wait 0.5"});
    }

    // Waits, up to a bound, until `ready` holds.
    bool waitFor(const std::function<bool()>& ready, double seconds) {
        for (double waited = 0; waited < seconds; waited += 0.25) {
            if (ready()) return true;
            run({"wait 0.25"});
        }
        return ready();
    }

    // --- the poem puzzle ---

    void poems() {
        const int grade = round_ % 4;
        run({tap(SelectGame::modePosition(0)), kSettle, tap(SelectPassLayer::gradePosition(grade)),
             kSettle});
        ListLayer* list = runningScreen<ListLayer>();
        if (!list || !list->table) return;
        // A look down the list and back, then the current poem.
        run({"drag 360 300 360 900 0.4", "wait 0.8", "drag 360 900 360 300 0.4", "wait 0.8"});
        if (!tapCurrentPoem(*list)) return;
        if (!waitFor([] { return g_mainlayer && runningScreen<GameLayer>() == g_mainlayer; }, 5))
            return;
        const bool lose = round_ % 3 == 2;
        if (!poemPass(lose)) return;
        // Won, the next poem from the finish dialog, played too.
        if (!lose && tapDialogButton(2)) poemPass(false);
    }

    bool tapCurrentPoem(ListLayer& list) {
        const int current = list.table->cellCount() > 0 ? 0 : -1;
        if (current < 0) return false;
        // The list opens on the newest poem it lets the player play.
        for (int i = list.table->cellCount() - 1; i >= 0; --i) {
            engine::TableViewCell* cell = list.table->cellAtIndex(i);
            if (!cell || !cell->getChildByTag(ListLayer::kRowBackgroundTag)) continue;
            auto* bg = cell->getChildByTag(ListLayer::kRowBackgroundTag);
            const engine::Vec2 at = bg->convertToWorldSpace(
                {bg->contentSize().width / 2, bg->contentSize().height / 2});
            if (!onScreen(at)) continue;
            auto* sprite = dynamic_cast<engine::Sprite*>(bg);
            if (sprite && sprite->imageName() == "item_bg_dis.png") continue;  // locked
            run({tap(at), "wait 0.5"});
            // The help pages come before the very first pass.
            for (int page = 0; page < 6 && g_mainlayer; ++page) {
                bool help = false;
                for (const auto& child : g_mainlayer->children())
                    help = help || dynamic_cast<TipDlgLayer*>(child.get()) != nullptr;
                if (!help) break;
                run({"tap 360 640", "wait 0.3"});
            }
            return true;
        }
        return false;
    }

    FinishDlgLayer* poemDialog() const {
        return childDialog<FinishDlgLayer>(g_mainlayer, GameLayer::kFinishDlgTag);
    }

    // One pass of the poem puzzle until its finish dialog is up: tips first on some rounds,
    // then solving swaps, or wasted ones until the moves run out.
    bool poemPass(bool lose) {
        if (!waitFor([] { return g_mainlayer && !g_mainlayer->bBusy; }, 10)) return false;
        run({"wait 4"});  // the tiles land
        if (round_ % 2 == 0) run({"tap 400 915", "wait 1.2", "tap 520 915", "wait 1.2"});
        for (int guard = 0; guard < 200 && g_mainlayer && !poemDialog(); ++guard) {
            if (g_mainlayer->bBusy) {
                run({"wait 0.2"});
                continue;
            }
            std::vector<std::string> moves =
                lose ? play_moves::wastedSwap(*g_mainlayer) : play_moves::solvingSwap(*g_mainlayer);
            if (moves.empty()) moves = play_moves::solvingSwap(*g_mainlayer);
            if (moves.empty()) moves = {"wait 0.5"};
            run(moves);
        }
        run({"wait 5.5"});
        if (!poemDialog()) return false;
        ++passes[0];
        declineRating(g_mainlayer);
        return true;
    }

    bool tapDialogButton(std::size_t index) {
        engine::Vec2 at;
        FinishDlgLayer* dialog = poemDialog();
        if (!dialog || !buttonPosition(dialog->buttonMenu(), index, at)) return false;
        run({tap(at), "wait 6"});
        return true;
    }

    // --- the level maps ---

    // Opens the map of a mode from the mode selection, turns its pages once there and back, and
    // starts its newest open level.
    bool startNewestLevel(int type, int mapMode) {
        run({tap(SelectGame::modePosition(type)), kSettle});
        LevelView* map = runningScreen<LevelView>();
        if (!map || map->mode != mapMode) return false;
        run({"drag 600 700 200 700 0.3", "wait 0.5", "drag 200 700 600 700 0.3", "wait 0.5"});
        map = runningScreen<LevelView>();
        if (!map) return false;
        const int newest = std::max(0, LevelView::progressNumber(mapMode) - 1);
        engine::Node* container = map->getScrollView()->container();
        engine::Node* tile = container->getChildByTag(newest);
        if (!tile) return false;
        // Pages are turned towards the level until it shows.
        for (int turn = 0; turn < 8 && !onScreen(tile->worldAnchorPosition()); ++turn)
            run({tile->worldAnchorPosition().x > 360 ? "drag 600 700 200 700 0.3"
                                                     : "drag 200 700 600 700 0.3",
                 "wait 0.5"});
        if (!onScreen(tile->worldAnchorPosition())) return false;
        run({tap(tile->worldAnchorPosition()), "frames 3"});
        return true;
    }

    // --- the quiz ---

    FinishDlgLayer* quizDialog() const { return poemDialog(); }

    void quiz() {
        if (!startNewestLevel(2, GameLayer::kQuizMapMode)) return;
        for (int pass = 0; pass < 3; ++pass) {
            if (!quizPass(round_ % 4 == 3 && pass == 0)) return;
            engine::Vec2 at;
            run({"wait 2.6"});
            declineRating(g_mainlayer);
            FinishDlgLayer* dialog = quizDialog();
            const std::size_t button =
                dialog && buttonPosition(dialog->buttonMenu(), 2, at) ? 2 : 1;
            if (!dialog || !buttonPosition(dialog->buttonMenu(), button, at)) return;
            run({tap(at), "wait 0.6"});
        }
    }

    // Five questions, answered right, or wrong until the lives are gone when `lose`.
    bool quizPass(bool lose) {
        run({"wait 3"});  // the options land
        for (int guard = 0; guard < 60 && g_mainlayer && !quizDialog(); ++guard) {
            std::vector<std::string> moves = play_moves::quizAnswer(*g_mainlayer);
            if (lose && !g_mainlayer->getChildByTag(GameLayer::kQuizContinueTag)) {
                const int right = std::atoi(g_mainlayer->question.answer.c_str());
                const int wrong = right % 3 + 1;
                moves = {tap({360, 500.0f - 115.0f * static_cast<float>(wrong - 1)}), "wait 0.5"};
            }
            if (moves.empty()) moves = {"wait 0.5"};
            run(moves);
        }
        run({"wait 2"});
        if (!quizDialog()) return false;
        ++passes[1];
        return true;
    }

    // --- the fill-in ---

    ggxs_FinishDlgLayer* fillInDialog() const {
        return childDialog<ggxs_FinishDlgLayer>(g_ggxs_mainlayer, ggxs_GameLayer::kFinishDlgTag);
    }

    // After a pass of a round of three in a finish dialog's buttons: the next pass, or on the
    // last pass (or with no next button) the first button, back to the map. Answers whether the
    // round goes on.
    bool nextPassOrMap(engine::Menu* buttons, bool last, const char* afterNext) {
        engine::Vec2 at;
        const std::size_t button = !last && buttonPosition(buttons, 2, at) ? 2 : 0;
        if (!buttonPosition(buttons, button, at)) return false;
        run({tap(at), button == 0 ? kSettle : afterNext});
        return button != 0;
    }

    void fillIn() {
        if (!startNewestLevel(1, ggxs_GameLayer::kLevelMapMode)) return;
        for (int pass = 0; pass < 3; ++pass) {
            if (!fillInPass((round_ + pass) % 4)) return;
            declineRating(g_ggxs_mainlayer);
            ggxs_FinishDlgLayer* dialog = fillInDialog();
            if (!nextPassOrMap(dialog ? dialog->buttonMenu() : nullptr, pass == 2, "wait 0.6"))
                return;
        }
    }

    // One line: 0 spelt right, 1 with both tips first, 2 half spelt then the rest in the wrong
    // order and then right, 3 left until the time runs out.
    bool fillInPass(int kind) {
        if (!waitFor([] { return g_ggxs_mainlayer && runningScreen<ggxs_GameLayer>(); }, 5))
            return false;
        run({"wait 2.3"});  // the tiles land
        ggxs_GameLayer& layer = *g_ggxs_mainlayer;
        if (kind == 1) run({"tap 640 290", "wait 1.2", "tap 500 290", "wait 1.2"});
        if (kind == 2) {
            run(play_moves::spellingTaps(layer, play_moves::answerHalf(layer)));
            run({"wait 0.2"});
            run(play_moves::spellingTaps(layer, play_moves::restReversed(layer)));
            run({"wait 1.5"});
        }
        if (kind != 3) run(play_moves::spellingTaps(layer, layer.poemRow.answer));
        waitFor([this] { return fillInDialog() != nullptr; }, 25);
        run({"wait 2.6"});
        if (!fillInDialog()) return false;
        ++passes[2];
        return true;
    }

    // --- the riddles ---

    clsrw_FinishDlgLayer* riddleDialog() const {
        return childDialog<clsrw_FinishDlgLayer>(g_clsrw_mainlayer, clsrw_GameLayer::kFinishDlgTag);
    }

    void riddles() {
        if (!startNewestLevel(3, clsrw_GameLayer::kRiddleMapMode)) return;
        for (int pass = 0; pass < 3; ++pass) {
            if (!riddlePass((round_ + pass) % 3)) return;
            clsrw_FinishDlgLayer* dialog = riddleDialog();
            if (!nextPassOrMap(dialog ? dialog->buttonMenu() : nullptr, pass == 2, "wait 0.3"))
                return;
        }
    }

    // One riddle: 0 solved at once, 1 a second clue bought and a wrong row first, 2 a
    // character revealed.
    bool riddlePass(int kind) {
        if (!waitFor([] { return g_clsrw_mainlayer && runningScreen<clsrw_GameLayer>(); }, 5))
            return false;
        run({"wait 1.6"});  // the candidates arrive
        if (kind == 1) {
            run({"tap 495 720", "wait 0.6"});
            run(play_moves::riddleRowTaps(*g_clsrw_mainlayer, false));
            run({"wait 2"});
        }
        if (kind == 2) run({"tap 620 720", "wait 1"});
        run(play_moves::riddleRowTaps(*g_clsrw_mainlayer, true));
        waitFor([this] { return riddleDialog() != nullptr; }, 5);
        run({"wait 0.6"});
        if (!riddleDialog()) return false;
        ++passes[3];
        return true;
    }

    DrawnFrames& target_;
    platform::Driver driver_;
    int round_ = 0;
};

void BM_GameSoak(benchmark::State& state) {
    namespace fs = std::filesystem;
    const std::string assets = assetsDir();
    if (!fs::exists(fs::path(assets) / "mesk")) {
        state.SkipWithError(("no built content in " + assets).c_str());
        return;
    }
    engine::log::setMinimumLevel(engine::log::Level::Error);
    const double seconds = soakMinutes() * 60;
    for (auto _ : state) {
        char pattern[] = "/tmp/poemgrid-soak-XXXXXX";
        if (!mkdtemp(pattern)) {
            state.SkipWithError("no temporary folder");
            return;
        }
        Memory atLaunch, atEnd;
        double cachesAtEnd = 0, texturesAtEnd = 0;
        std::vector<Memory> samples;
        double played = 0;
        int failedCommands = 0, recoveries = 0, passes[4] = {};
        {
            platform::HeadlessPlatform headless(
                {assets, pattern, 1700000000.0, gameHostMethods(), gameDesignSize()});
            if (!headless.launch(createGameApplication())) {
                state.SkipWithError("the game did not start");
                return;
            }
            DrawnFrames target(headless);
            target.frame();
            atLaunch = residentMemory();
            Player player(target);
            for (int round = 0; player.time() < seconds; ++round) player.playRound(round);
            atEnd = residentMemory();
            cachesAtEnd = megabytes(engine::memoryBudget().heldBytes());
            texturesAtEnd = megabytes(engine::Texture::liveBytes());
            samples = target.samples;
            played = player.time();
            failedCommands = player.failedCommands;
            recoveries = player.recoveries;
            std::copy(std::begin(player.passes), std::end(player.passes), passes);
            headless.shutdown();
        }
        fs::remove_all(pattern);
        state.counters["virtual_min"] = played / 60;
        state.counters["rss_launch_MB"] = mb(atLaunch.rssKb);
        if (!samples.empty()) {
            state.counters["rss_10min_MB"] = mb(samples.front().rssKb);
            state.counters["peak_10min_MB"] = mb(samples.front().peakKb);
        }
        state.counters["rss_end_MB"] = mb(atEnd.rssKb);
        state.counters["peak_MB"] = mb(atEnd.peakKb);
        state.counters["caches_end_MB"] = cachesAtEnd;
        state.counters["textures_end_MB"] = texturesAtEnd;
        state.counters["poems"] = passes[0];
        state.counters["quizzes"] = passes[1];
        state.counters["fillins"] = passes[2];
        state.counters["riddles"] = passes[3];
        state.counters["failed_commands"] = failedCommands;
        state.counters["recoveries"] = recoveries;
    }
}
BENCHMARK(BM_GameSoak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
