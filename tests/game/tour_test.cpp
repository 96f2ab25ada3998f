/*
 * Plays the opening stops of the scripted tour through the headless driver, on a small content
 * package, and looks for the expected layer after each one. The stops share one session, so each
 * begins on the screen the previous one left, and their order counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/app_factory.h"
#include "platform/headless/driver.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"
#include "tests/game/tour_test_support.h"

namespace {

using game_test::GameSession;

// The tour, stop by stop, lands on the screen each stop is named for.
TEST(TourTest, EachStopShowsItsScreen) {
    game_test::MiniContent content;
    GameSession game(content.dir());
    platform::Driver driver(game.platform());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"start", "StartLayer"},
        {"start-music-off", "StartLayer"},
        {"mode-select", "SelectGame"},
        {"grade-select", "SelectPassLayer"},
        {"grade-select-pressed", "SelectPassLayer"},
        {"mode-select-by-back", "SelectGame"},
        {"start-by-up", "StartLayer"},
    };
    const std::vector<GameTourStop> tour = gameTour();
    // The tour may be longer than this table; its first seven stops are compared by name and
    // position.
    ASSERT_GE(tour.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(tour[i].name, expected[i].first);
        ASSERT_EQ(game_test::runTourStop(driver, tour[i]), "") << tour[i].name;
        EXPECT_NE(game.findByClass(expected[i].second), nullptr) << tour[i].name;
    }
}

}  // namespace
