/*
 * Checks how a HostBridge finds a registered function and what it remembers of a call. A function
 * is filed under class path, method and signature together, and a lookup has to match all three
 * exactly. A miss returns false, runs nothing and records nothing; a hit runs the function with
 * the integer and adds an entry stamped by the bridge's time source. The entries stay until
 * takeCalls hands them over. Registering the same three strings again replaces the function, and
 * clear drops it.
 */
#include <gtest/gtest.h>

#include "engine/core/host_bridge.h"
#include "store_test_support.h"

using engine::HostBridge;
using store_test::LogCapture;

namespace {

constexpr const char* kClass = "org/poemgrid/app/Host";

struct Lookup {
    const char* classPath;
    const char* method;
    const char* signature;
};

}  // namespace

class HostBridgeMisses : public ::testing::TestWithParam<Lookup> {};

TEST_P(HostBridgeMisses, NearMissCallsNothingAndWarnsOnce) {
    HostBridge bridge;
    std::vector<int> received;
    bridge.registerStatic(kClass, "SendMsg", "(I)V", [&](int code) { received.push_back(code); });

    // Set up after the registration, so the count below is about the lookup alone.
    LogCapture log;
    const Lookup& lookup = GetParam();
    EXPECT_FALSE(bridge.callStaticInt(lookup.classPath, lookup.method, lookup.signature, 2));
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_TRUE(bridge.takeCalls().empty());
}

// Case names, in the order of the values below.
const char* const kLookupNames[] = {"OtherClass",     "DotsForSlashes", "MethodInLowerCase",
                                    "OtherSignature", "NoSignature",    "NothingAtAll"};

INSTANTIATE_TEST_SUITE_P(HostLookups, HostBridgeMisses,
                         ::testing::Values(Lookup{"org/poemgrid/app/Other", "SendMsg", "(I)V"},
                                           Lookup{"org.poemgrid.app.Host", "SendMsg", "(I)V"},
                                           Lookup{kClass, "sendMsg", "(I)V"},
                                           Lookup{kClass, "SendMsg", "(J)V"},
                                           Lookup{kClass, "SendMsg", ""}, Lookup{"", "", ""}),
                         [](const auto& info) { return std::string(kLookupNames[info.index]); });

TEST(HostBridge, ExactLookupCallsTheMethodAndRecordsTheCall) {
    HostBridge bridge;
    double now = 1.5;
    bridge.setTimeSource([&] { return now; });
    std::vector<int> sent, other;
    // The two registrations differ only in the signature, int against long in JNI notation, so a
    // bridge that ignored it would run the wrong function.
    bridge.registerStatic(kClass, "SendMsg", "(I)V", [&](int code) { sent.push_back(code); });
    bridge.registerStatic(kClass, "SendMsg", "(J)V", [&](int code) { other.push_back(code); });

    EXPECT_TRUE(bridge.callStaticInt(kClass, "SendMsg", "(I)V", 0));
    // The time source captures now by reference, so this assignment alone makes the second entry
    // carry 2.25 where the first has 1.5.
    now = 2.25;
    EXPECT_TRUE(bridge.callStaticInt(kClass, "SendMsg", "(I)V", 2));
    EXPECT_EQ(sent, (std::vector<int>{0, 2}));
    EXPECT_TRUE(other.empty());

    std::vector<HostBridge::Call> calls = bridge.takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_DOUBLE_EQ(calls[0].t, 1.5);
    EXPECT_EQ(calls[1].classPath, kClass);
    EXPECT_EQ(calls[1].method, "SendMsg");
    EXPECT_EQ(calls[1].signature, "(I)V");
    EXPECT_EQ(calls[1].arg, 2);
    EXPECT_DOUBLE_EQ(calls[1].t, 2.25);
    EXPECT_TRUE(bridge.takeCalls().empty());
}

TEST(HostBridge, ReRegisterReplacesAndClearForgetsEvenFromInsideACall) {
    HostBridge bridge;
    int first = 0, second = 0;
    bridge.registerStatic(kClass, "SendMsg", "(I)V", [&](int) { ++first; });
    bridge.registerStatic(kClass, "SendMsg", "(I)V", [&](int) {
        ++second;
        bridge.clear();  // the running function must survive its own removal
    });
    EXPECT_TRUE(bridge.callStaticInt(kClass, "SendMsg", "(I)V", 0));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    LogCapture log;
    // clear ran during the previous call, so the same three strings now miss and second stays at
    // 1.
    EXPECT_FALSE(bridge.callStaticInt(kClass, "SendMsg", "(I)V", 0));
    EXPECT_EQ(second, 1);
}
