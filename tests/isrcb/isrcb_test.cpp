/*
 * Registers recording callbacks on interrupt sources and calls ISRCB_Proc directly, so no
 * interrupt is needed to see who is called. Raise empties gCalls first, and its result is what
 * that one call ran, in order. The last test swaps the recorder for checks inside the callbacks,
 * because there several threads call at once.
 */
#include "isrcb/isrcb.h"
#include "module/steps.h"

#include <gmock/gmock.h>

#include "tests/support/board.h"

namespace vemo::test {
namespace {

using testing::ElementsAre;

std::vector<u32> gCalls;

void Record(u32 argument) {
    gCalls.push_back(argument);
}

std::vector<u32> Raise(ISRCB_ID id) {
    gCalls.clear();
    ISRCB_Proc(id);
    return gCalls;
}

TEST(Isrcb, CallsInSlotOrderAndReusesTheFirstFreeSlot) {
    Board board;
    board.Load();
    const ISRCB_ID source = isrcb::FifoFull(3);
    std::vector<ISRCB_Handle> handles;
    for (u32 argument = 0; argument < 8; ++argument) {
        handles.push_back(ISRCB_RegisterCallback(source, Record, argument));
    }
    EXPECT_EQ(ISRCB_RegisterCallback(source, Record, 8), nullptr);

    // The second release of the same handle has to do nothing. With slots 2 and 5 free, argument
    // 20 lands in slot 2 and slot 5 stays empty, which gives 0, 1, 20, 3, 4, 6, 7.
    ISRCB_UnRegisterCallback(handles[2]);
    ISRCB_UnRegisterCallback(handles[2]);
    ISRCB_UnRegisterCallback(handles[5]);
    EXPECT_EQ(ISRCB_RegisterCallback(source, Record, 20), handles[2]);
    EXPECT_THAT(Raise(source), ElementsAre(0, 1, 20, 3, 4, 6, 7));
    EXPECT_THAT(Raise(isrcb::FifoFull(2)), ElementsAre());
}

TEST(Isrcb, StartUpEmptiesEverySource) {
    Board board;
    board.Load();
    const ISRCB_Handle first = ISRCB_RegisterCallback(ISRCB_ID{0}, Record, 1);
    ISRCB_RegisterCallback(ISRCB_ID{ISRCB_ID_COUNT - 1}, Record, 2);
    EXPECT_EQ(ISRCB_EarlyInit(), 0);
    EXPECT_THAT(Raise(ISRCB_ID{0}), ElementsAre());
    EXPECT_THAT(Raise(ISRCB_ID{ISRCB_ID_COUNT - 1}), ElementsAre());
    EXPECT_EQ(ISRCB_RegisterCallback(ISRCB_ID{0}, Record, 3), first);
    EXPECT_THAT(Raise(ISRCB_ID{0}), ElementsAre(3));
}

TEST(Isrcb, IgnoresUnknownSourcesAndNullHandles) {
    Board board;
    EXPECT_EQ(ISRCB_RegisterCallback(ISRCB_ID_COUNT, Record, 0), nullptr);
    EXPECT_THAT(Raise(ISRCB_ID_COUNT), ElementsAre());
    ISRCB_UnRegisterCallback(nullptr);
}

TEST(Isrcb, ACallbackNeverGetsAnotherOwnersArgument) {
    ForEachSeed(200, [](Board&) {
        const auto comeAndGo = [](ISRCB_Callback callback, u32 argument) {
            for (int round = 0; round < 50; ++round) {
                const ISRCB_Handle handle = ISRCB_RegisterCallback(isrcb::LineHit(0), callback, argument);
                // The slot has to stay taken for a while, or no call would be under way when it changes hands.
                ISRCB_Proc(isrcb::LineHit(0));
                ISRCB_UnRegisterCallback(handle);
            }
        };
        // Both threads use one source, so a slot passes from one to the other. Each callback
        // accepts just its own argument, and a call that paired the old callback with the new
        // argument would fail.
        UpperThread first([&] { comeAndGo([](u32 argument) { EXPECT_EQ(argument, 1u); }, 1); });
        UpperThread second([&] { comeAndGo([](u32 argument) { EXPECT_EQ(argument, 2u); }, 2); });
        while (!first.Finished() || !second.Finished()) {
            ISRCB_Proc(isrcb::LineHit(0));
        }
    });
}

}  // namespace
}  // namespace vemo::test
