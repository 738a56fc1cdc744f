// A real-time channel hands each frame's writes to its own command queue, and holds them back while the queue has not
// run the last ones. The queue writes the number of each hand-over into a fence register; the driver reads it back.
#include <gmock/gmock.h>
#include <vemo/algo_if.h>
#include <vemo/camera_requests.h>

#include "ispmid/drv/handler.h"
#include "tests/ispmid/pipeline_rig.h"

namespace vemo::test {
namespace {

constexpr u32 kQueueFence = 0x1302E4;
constexpr u32 kMostLaggingFrames = 300;

// A queue that has stopped at one fence: a read gives that fence until the queue runs a hand-over again.
class StuckQueue {
public:
    explicit StuckQueue(Board& board) {
        board.chip.registers.OnRead(kQueueFence, [this](u32, u32 stored) {
            const u32 read = _stuckAt.value_or(stored);
            if (_forOneRead) {
                _stuckAt.reset();
                _forOneRead = false;
            }
            return read;
        });
        board.chip.registers.OnWrite(kQueueFence, [this](const sim::RegisterWrite& write) {
            if (!_forOneRead) {
                _stuckAt.reset();
            }
            handedOver.push_back(static_cast<u16>(write.value));
        });
    }

    void StickAt(u16 fence) {
        _stuckAt = fence;
        handedOver.clear();
    }

    // A queue a frame late: the next frame start finds it at that fence, whatever it runs before then.
    void LagOnceAt(u16 fence) {
        StickAt(fence);
        _forOneRead = true;
    }

    std::vector<u16> handedOver;

private:
    std::optional<u16> _stuckAt;
    bool _forOneRead = false;
};

struct LagCase {
    const char* name;
    u16 queued;   // the fence of the last hand-over
    u16 reached;  // where the queue stands
    bool lags;
};

// Each row is judged by the frames until the next hand-over, and its fence: at once when the queue has caught up,
// else after the lagging frames, when the driver gives up on the queue, resets it and starts again from its fence.
// The first frame start after the row is set is already due, and a hand-over lands at the end of its frame.
TEST(FrameStart, WaitsForALaggingQueueAcrossTheFenceWrap) {
    const LagCase cases[] = {
        {"caught up", 10, 10, false},
        {"one behind", 11, 10, true},
        {"caught up at the wrap", 0, 0, false},
        {"behind across the wrap", 2, 65534, true},
        {"one behind across the wrap", 0, 65535, true},
        {"ahead across the wrap", 65534, 2, false},
    };
    for (const LagCase& row : cases) {
        SCOPED_TRACE(row.name);
        Board board;
        Middleware middleware(board);
        middleware.isp.movesPixels = false;
        LiveCamera camera(middleware, {.realTime = true, .resolution = kDemoSensor128x96});
        StuckQueue queue(board);
        camera.SkipFrames(5);

        {
            const ispmid::CoreLock lock;
            ispmid::gCore.frameStartFence = row.queued;
            queue.StickAt(row.reached);
        }
        u32 frames = 0;
        while (queue.handedOver.empty() && frames <= kMostLaggingFrames + 2) {
            camera.SkipFrames(1);
            ++frames;
        }
        ASSERT_FALSE(queue.handedOver.empty());
        EXPECT_EQ(frames, row.lags ? kMostLaggingFrames + 1 : 1);
        EXPECT_EQ(queue.handedOver.front(), static_cast<u16>((row.lags ? row.reached : row.queued) + 1));
    }
}

// A channel that streamed until the fence passed half its range leaves it in the register, for the next opening or the
// next load of the driver. The first three frame starts of a channel only count, so the fourth frame is the first to
// hand its writes over.
TEST(FrameStart, AnOpeningGoesOnFromTheFenceThatTheLastOneLeft) {
    Board board;
    board.chip.registers.Poke(kQueueFence, 40000);
    Middleware middleware(board);
    StuckQueue queue(board);
    LiveCamera camera(middleware, {.realTime = true, .resolution = kDemoSensor128x96});
    u32 frames = 0;
    while (queue.handedOver.empty() && frames < 10) {
        camera.SkipFrames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 4u);
    ASSERT_FALSE(queue.handedOver.empty());
    EXPECT_EQ(queue.handedOver.front(), 40001);
}

// A request is taken up by the IQ update of the next frame start, and the register image it gives is applied at the one
// after. A caller's own AE or AWB results are a frame late, so their image is applied in the frame that made it.
TEST(FrameStart, AppliesTheImageAFrameSoonerWhenTheCallerRunsAeOrAwb) {
    constexpr u32 kChromaGain = sim::RegisterAt(0x133E, 0x65);  // that colour to grey clears
    struct Case {
        const char* name;
        CameraCus3AEnable custom;
        u32 frames;  // from the request to the frame that clears the register
    };
    for (const auto& [name, custom, frames] :
         {Case{"own 3A", {}, 2}, {"the caller's AE", {.ae = 1}, 1}, {"the caller's AWB", {.awb = 1}, 1}}) {
        SCOPED_TRACE(name);
        std::optional<u32> cleared;
        Board board;
        Middleware middleware(board);
        middleware.isp.movesPixels = false;
        LiveCamera camera(middleware, {.realTime = true, .resolution = kDemoSensor128x96});
        ASSERT_EQ(camera.channel.Set(kRequestCustom3A, custom), 0);
        camera.SkipFrames(10);
        board.chip.registers.OnWrite(kChromaGain, [&](const sim::RegisterWrite& write) {
            if (write.value == 0 && !cleared) {
                cleared = middleware.isp.FramesStarted();
            }
        });
        const u32 requested = middleware.isp.FramesStarted();
        ASSERT_EQ(camera.channel.Set(ALGO_ID_IQ_ColorToGray, u32{1}), 0);
        camera.SkipFrames(4);
        ASSERT_TRUE(cleared.has_value());
        EXPECT_EQ(*cleared - requested, frames);
    }
}

// While the queue lags a frame start leaves out the 3A/IQ update but still runs the work that falls due at its frame.
// The demo sensor takes a shutter two frames after it is written and a gain one frame after, so a new AE result writes
// the shutter at once and queues the gain for the next frame start, and both reach the frame after that. Here the queue
// has not run the last hand-over when that frame start comes, and stays so.
TEST(FrameStart, WritesTheSensorWorkDueWhileTheQueueLags) {
    Board board;
    Middleware middleware(board);
    middleware.isp.movesPixels = false;
    LiveCamera camera(middleware, {.realTime = true, .resolution = kDemoSensor128x96});
    StuckQueue queue(board);
    camera.sensor.scene = Grey(0.9);
    std::optional<u32> wanted;
    for (u32 frame = 0; frame < 30 && !wanted; ++frame) {
        camera.SkipFrames(1);
        const ispmid::CoreLock lock;
        const ispmid::ChData* data = ispmid::FindOpenChannel(0);
        ASSERT_NE(data, nullptr);
        const u32 gain = data->ae.result.longExposure.sensorGain;
        if (data->frameCount > 3 && data->ae.result.changed != 0 &&
            gain != camera.sensor.Frames().back().exposures[0].gain) {
            wanted = gain;
            queue.StickAt(ispmid::gCore.frameStartFence - 1);
        }
    }
    ASSERT_TRUE(wanted.has_value()) << "AE never changed the gain";
    camera.SkipFrames(2);
    EXPECT_EQ(camera.sensor.Frames().back().exposures[0].gain, *wanted);
    EXPECT_THAT(queue.handedOver, testing::IsEmpty());
}

// The ISP's share of that work goes into the command buffer, which holds it for the first hand-over after the queue has
// caught up. A caller's exposure queues its digital gain for the next frame start, which here finds the queue a frame
// late. The frame after has no gain of its own to write, so only the held work brings the gain with its hand-over,
// which lands at the end of the frame after that.
TEST(FrameStart, HandsOverTheIspWorkDueWhileTheQueueLaggedOnceItCatchesUp) {
    constexpr u32 kDigitalGainRegisters = 0x131222;
    Board board;
    Middleware middleware(board);
    middleware.isp.movesPixels = false;
    LiveCamera camera(middleware, {.realTime = true, .resolution = kDemoSensor128x96});
    StuckQueue queue(board);
    ASSERT_EQ(camera.channel.Set(kRequestCustom3A, CameraCus3AEnable{.ae = 1}), 0);
    camera.SkipFrames(8);
    ASSERT_EQ(camera.channel.Set(kRequestAeParam, CameraAeParam{.changed = 1, .longExposure = {5000, 2048, 1536}}), 0);
    {
        const ispmid::CoreLock lock;
        queue.LagOnceAt(ispmid::gCore.frameStartFence - 1);
    }
    for (const u32 gain : {1024u, 1024u, 1536u}) {
        camera.SkipFrames(1);
        EXPECT_EQ(board.chip.registers.PeekPair(kDigitalGainRegisters), gain);
    }
}

// A frame's command buffer holds 4,096 writes. A single write goes in while there is room for it; a batch only while
// it leaves room behind it, so one that would fill the buffer is dropped whole.
TEST(FrameStart, TheCommandBufferTakesWritesUpToItsSize) {
    constexpr u32 kEntries = 32768 / 8;
    constexpr u32 kScratch = 0x1302F0;
    struct Case {
        const char* name;
        u32 before;  // entries already in the buffer
        u32 batch;   // 0 for a single write
        bool taken;
    };
    Board board;
    Middleware middleware(board);
    middleware.isp.movesPixels = false;
    LiveCamera camera(middleware, {.realTime = true, .resolution = kDemoSensor128x96});
    camera.SkipFrames(5);
    const std::vector<CmdqMaskedWrite> batch(kEntries, CmdqMaskedWrite{kScratch, 0, 0xFFFF});
    for (const auto& [name, before, count, taken] : {Case{"the last single write", kEntries - 1, 0, true},
                                                     {"a single write too many", kEntries, 0, false},
                                                     {"a batch that leaves room", kEntries - 3, 2, true},
                                                     {"a batch that fills the buffer", kEntries - 2, 2, false}}) {
        SCOPED_TRACE(name);
        const ispmid::CoreLock lock;
        IspCmdqIF& writers = ispmid::gCore.writers;
        ispmid::CommandBuffers::Half& half = ispmid::gCore.commandBuffers->Current();
        const u32 held = std::exchange(half.count, before);
        if (count == 0) {
            writers.RegW(&writers, kScratch, 0);
        } else {
            writers.RegWMaskMulti(&writers, batch.data(), count);
        }
        EXPECT_EQ(half.count, taken ? before + std::max(count, 1u) : before);
        half.count = held;
    }
}

}  // namespace
}  // namespace vemo::test
