// The corners of the frame-scheduled list that a running camera reaches only when frames get lost.
#include "ispmid/drv/work_list.h"

#include <gmock/gmock.h>

#include "tests/support/board.h"

namespace vemo::ispmid {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Labels of the items that ran, in the order they ran. Execute and the last test empty it through
// std::exchange, so a label left over can't be taken for one from a later call.
std::vector<int> gRan;

class WorkListTest : public testing::Test {
protected:
    WorkListTest() { IspMidWorkCreate(list); }

    s32 Add(u64 frame, WorkType type, int label, bool frameMode = false) {
        const WorkCallback note = [](const WorkArguments& arguments) { gRan.push_back(arguments.As<int>()); };
        return IspMidWorkAdd(list, {frame, 0, type, "tag", note, WorkArguments::Of(label)}, frameMode);
    }
    std::vector<int> Execute(u64 frame, u32 types, Replay replay = Replay::No) {
        IspMidWorkExecute(list, frame, types, replay);
        return std::exchange(gRan, {});
    }

    test::Board board;
    IspMidWorkList list;
};

// Running frame 100 drops item 1, of frame 99, and leaves item 4 for its own frame. Item 5 is just
// as old but a sensor item, so it survives and is the only one that frame 99 still yields.
TEST_F(WorkListTest, RunsWhatIsDueAndDropsOnlyWhatIsOverdueOfThatType) {
    Add(99, kIspWork, 1);
    Add(100, kIspWork, 2);
    Add(100, kIspWork, 3);
    Add(101, kIspWork, 4);
    Add(99, kSensorWork, 5);
    EXPECT_THAT(Execute(100, kIspWork), ElementsAre(3)) << "the twin replaces the pending item";
    EXPECT_THAT(Execute(100, kIspWork), IsEmpty());
    EXPECT_THAT(Execute(100, kIspWork, Replay::Yes), ElementsAre(3));
    EXPECT_THAT(Execute(99, kIspWork | kSensorWork), ElementsAre(5));
    EXPECT_THAT(Execute(101, kIspWork), ElementsAre(4));
}

// A frame-mode channel refills an item that has already run, so that a replay finds only the newer one.
TEST_F(WorkListTest, OnlyAFrameModeChannelRefillsAnItemThatHasRun) {
    for (const auto& [frameMode, replayed] : {std::pair{false, std::vector{1, 2}}, {true, std::vector{2}}}) {
        SCOPED_TRACE(frameMode ? "frame mode" : "real time");
        // The flush keeps the second pass from replaying items of the first.
        IspMidWorkFlush(list);
        Add(100, kIspWork, 1, frameMode);
        EXPECT_THAT(Execute(100, kIspWork), ElementsAre(1));
        Add(100, kIspWork, 2, frameMode);
        EXPECT_EQ(Execute(100, kIspWork, Replay::Yes), replayed);
    }
}

TEST_F(WorkListTest, AFullListEvictsNothing) {
    for (int frame = 1; frame <= 32; ++frame) {
        ASSERT_EQ(Add(frame, kIspWork, frame), 0);
    }
    EXPECT_EQ(Add(33, kIspWork, 33), -1);
    EXPECT_EQ(Add(1, kIspWork, 101), 0) << "the oldest slot still takes its twin";
    EXPECT_THAT(Execute(1, kIspWork), ElementsAre(101));
    // The list is full at 32 items; once frame 1 has run, its slot can be taken by frame 33, which
    // was refused before.
    EXPECT_EQ(Add(33, kIspWork, 33), 0);
}

TEST_F(WorkListTest, TheWalkBackCoversSeventeenFramesAndNeverFrameZero) {
    // Frame 0 is only five frames back from 5 and still isn't replayed. Later, 40 back to 24 is
    // seventeen frames counting both ends, while 41 would need eighteen.
    Add(0, kIspWork, 0);
    EXPECT_FALSE(ReplayLatestWork(list, 5, kIspWork).ran);
    Add(23, kIspWork, 23);
    Add(24, kIspWork, 24);
    EXPECT_FALSE(ReplayLatestWork(list, 41, kIspWork).ran);
    EXPECT_TRUE(ReplayLatestWork(list, 40, kIspWork).ran);
    EXPECT_THAT(std::exchange(gRan, {}), ElementsAre(24));
}

}  // namespace
}  // namespace vemo::ispmid
