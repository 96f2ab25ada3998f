/*
 * Checks that message codes sent by the game arrive at the host bridge with the configured class
 * path, method and signature. A running session supplies the host methods, and the calls are read
 * back through it.
 */
#include <gtest/gtest.h>

#include "game/app/globals.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"

namespace {

TEST(HostMessagesTest, CodesReachTheHostUnderTheConfiguredClass) {
    game_test::MiniContent content;
    game_test::GameSession game(content.dir());
    // Drops calls made during the launch, so the count below covers the two messages sent here.
    game.takeHostCalls();
    g_sendHostMessage(kHostShowAdvertisement);
    g_marketClick();
    auto calls = game.takeHostCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arg, 0);
    EXPECT_EQ(calls[1].arg, 2);
    for (const auto& call : calls) {
        EXPECT_EQ(call.classPath, kHostBridgeClass);
        EXPECT_EQ(call.method, "SendMsg");
        EXPECT_EQ(call.signature, "(I)V");
    }
    EXPECT_STREQ(hostMessageMeaning(0), "show an advertisement");
    EXPECT_STREQ(hostMessageMeaning(2), "open the store page");
}

TEST(HostMessagesTest, AHostWithoutTheMethodGetsNothing) {
    game_test::MiniContent content;
    game_test::GameSession game(content.dir());
    game.takeHostCalls();
    setHostBridgeClass("org/example/Elsewhere");
    g_marketClick();
    EXPECT_TRUE(game.takeHostCalls().empty());
    // An empty path brings back the default class, which also leaves the global setting as later
    // tests expect it.
    setHostBridgeClass("");
    EXPECT_EQ(hostBridgeClass(), kHostBridgeClass);
    g_marketClick();
    EXPECT_EQ(game.takeHostCalls().size(), 1u);
}

}  // namespace
