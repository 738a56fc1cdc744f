// The rotation engine, which reads 3DNR's reference frame back in another order, and the motion map that goes with it.
#include "base/math.h"
#include "isp/hal/clock_generator.h"
#include "isp/hal/engines.h"
#include "isp/hal/pipeline.h"
#include "isp/hal/vantor6/registers.h"
#include "isp/log.h"

namespace vemo::isp {
namespace {

// Sets up the rotation engine and the motion map, whose registers share the rot bank; the mirror
// bit and the engine's clock are in isp0_cfg instead. A rotation is split into a mirror in the
// pipe and a read order in the engine, looked up in one table. Frame addresses go in either as a
// ring of slots or singly, and the ring flag given with the addresses should agree with the mode
// set by ISP_ROTSetRDMARingMode. Line blanking is worked out from the frame period and the running
// clock.
constexpr Flag kMirror{Offset(0x04), Bit(0)};  // isp0_cfg

// rot
constexpr Flag kReadEnable{Offset(0x00), Bit(0)};
constexpr Flag kRingMode{Offset(0x06), Bit(0)};
constexpr Field<> kRingLastFrame{Offset(0x06), Bits{4, 6}};
constexpr Field<> kEightBits{Offset(0x08), LowBits(2)};
constexpr AddressField kFrameAddress{Offset(0x10)};  // the first of four
constexpr Field<> kLineBlanking{Offset(0x22), LowBits(12)};
constexpr Field<> kPitch{Offset(0x26), LowBits(10)};
constexpr Field<> kReadRequests{Offset(0x38), LowBits(7)};
constexpr Field<> kReadCycles{Offset(0x3A)};
constexpr Field<> kOutputLine{Offset(0x3E), kCoordinate};
constexpr Flag kMotionEnable{Offset(0x50), Bit(0)};
constexpr Field<> kMotionWriteRequests{Offset(0x72), LowBits(7)};
constexpr Field<> kMotionWriteCycles{Offset(0x74)};
constexpr Field<> kMotionReadRequests{Offset(0x76), LowBits(7)};
constexpr Field<> kMotionReadCycles{Offset(0x78)};

// The engine reads in one of three orders, and the pipe ahead of it can mirror.
enum class ReadOrder { Turn90, Turn270, Flip };
constexpr Field<ReadOrder> kReadOrder{Offset(0x0A), LowBits(2)};

// The two halves of one rotation. They end up in different banks, so ISP_ROTDirection has to write
// both for the picture to come out right.
struct Direction {
    bool mirror;
    ReadOrder order;
};

// By IspRotation.
constexpr Direction kDirections[] = {
    {false, ReadOrder::Turn90}, {false, ReadOrder::Turn90}, {true, ReadOrder::Flip},     {true, ReadOrder::Turn270},
    {true, ReadOrder::Turn90},  {false, ReadOrder::Flip},   {false, ReadOrder::Turn270}, {true, ReadOrder::Turn90},
};

constexpr s32 kLeastBlanking = 4;
// The largest value that the twelve bits of kLineBlanking can hold.
constexpr s32 kMostBlanking = 4095;

// Keeps a burst between 1 and 64 requests: 0 becomes 1 and 100 becomes 64. The seven-bit request
// fields can hold 64 as it is, so nothing is subtracted.
constexpr u32 RequestCount(u32 count) {
    constexpr u32 kMostRequests = 64;
    return std::clamp(count, 1u, kMostRequests);
}

// Writes the frames to consecutive address slots, beginning at `first`. The registers must have as
// many slots as the ring has frames.
void SetRing(IspBank bank, AddressField first, FrameRing frames) {
    for (u32 frame = 0; frame < frames.size(); ++frame) {
        SetAddress(bank, first.Next(frame), frames[frame]);
    }
}

}  // namespace

// A plain mirror is done by the pipe ahead of the engine, so it needs the engine no more than an
// unrotated picture does.
bool ISP_RotEngineIsEnable(u32 rotation) {
    return rotation != kIspRotateNone && rotation != kIspRotateMirror;
}

// Looks the rotation up and writes both halves. A value beyond the table returns -1 before either
// register is touched, so the previous direction stays whole.
s32 ISP_ROTDirection(IspHalHandle& hal, u32 rotation) {
    if (rotation >= std::size(kDirections)) {
        return -1;
    }
    hal.isp0_cfg.Set(kMirror, kDirections[rotation].mirror);
    hal.rot.Set(kReadOrder, kDirections[rotation].order);
    return 0;
}

s32 ISP_ROTBitDepth(IspHalHandle& hal, u32 bitDepth, u32 width) {
    if (bitDepth > 1) {
        return -1;
    }
    const bool eightBits = bitDepth == 0;
    // Columns per unit when two lines are moved together, as for 3DNR's DMAs. A width of 1920
    // gives a pitch of 240 units at eight bits and 384 at the other depth.
    const u32 columnsPerUnit = eightBits ? 8 : 5;
    hal.rot.Set(kEightBits, eightBits ? 1 : 0);
    hal.rot.Set(Clamped(kPitch, DivRoundUp(width, columnsPerUnit)));
    return 0;
}

void ISP_ROTEngineEnable(IspHalHandle& hal, bool enable) {
    hal.isp0_cfg.Set(top::kRotClock, enable);
}

void ISP_ROTEngineSWReset(IspHalHandle& hal, bool hold) {
    ISP_RotationSWReset(hal, hold);
}

void ISP_ROTRDMAEnable(IspHalHandle& hal, bool enable) {
    hal.rot.Set(kReadEnable, enable);
}

void ISP_ROTSetRDMARingMode(IspHalHandle& hal, bool on, u32 frames) {
    // The register holds the index of the last frame, not the count. Zero frames count as one and
    // give index 0; a count above kIspRingFrames gives the last slot.
    hal.rot.Set(kRingMode(on) | kRingLastFrame(std::clamp<u32>(frames, 1, kIspRingFrames) - 1));
}

// Without the ring, the first slot alone is written and the others keep their earlier addresses.
void ISP_ROTSetRDMABaseAddr(IspHalHandle& hal, FrameRing frames, bool ringMode) {
    if (ringMode) {
        SetRing(hal.rot, kFrameAddress, frames);
    } else {
        SetAddress(hal.rot, kFrameAddress, frames[0]);
    }
}

void ISP_ROTRDMAMiuReqNum(IspHalHandle& hal, u32 count) {
    hal.rot.Set(kReadRequests, RequestCount(count));
}

void ISP_ROTRDMAMiuReqCycle(IspHalHandle& hal, u32 cycles) {
    hal.rot.Set(kReadCycles, cycles);
}

void ISP_ROTRdmaHBlanking(IspHalHandle& hal, u32 cycles) {
    hal.rot.Set(Clamped(kLineBlanking, cycles));
}

// Spreads the reading of a frame over its period by stretching the blanking of the lines. If the
// clock is stopped, or a divisor or the width is zero, it returns and the earlier blanking stays
// in force.
void ISP_ROTSetFramePeriod(IspHalHandle& hal, u32 periodUs, u32 lines, u32 width) {
    u32 megahertz = 0;
    bool clockRuns = false;
    HalClkgenGetFreq(kIspClockGenerator, megahertz, clockRuns);
    if (!clockRuns || megahertz == 0 || lines == 0 || width == 0) {
        return;
    }
    // Microseconds times megahertz gives cycles. For 33333 us at 200 MHz and 1080 lines that is
    // 6666600 / 1080 = 6172 cycles a line; less a width of 1920 and halved, the blanking is 2126.
    // The product must fit in 32 bits.
    const u32 cyclesPerLine = periodUs * megahertz / lines;
    // When a line has fewer cycles than columns, the unsigned difference wraps, and the cast turns
    // it into a negative number. With 1000 cycles and 1920 columns it is -920, halved to -460, and
    // the clamp raises it to 4. Without the cast it would look like a huge blanking.
    const s32 blanking = std::clamp(static_cast<s32>(cyclesPerLine - width) >> 1, kLeastBlanking, kMostBlanking);
    ISP_ROTRdmaHBlanking(hal, blanking);
    ISP_DEBUG("[%s] IspFreq = %d, HBlank = %d\n", __func__, megahertz, blanking);
}

u32 ISP_ROTGetOutputLineCnt(IspHalHandle& hal) {
    return hal.rot.Get(kOutputLine);
}

u32 ISP_MotionCalRefBufSize(u32 width, u32 height) {
    // A cell of the map stands for 16 x 8 pixels, and a page holds 16 x 32 cells.
    constexpr u32 kPageBytes = 16384;
    // Adds a cell even when the width divides evenly, so 1920 columns take 121 cells. With 1080
    // lines there are 135 cells down, which makes 8 x 5 pages, or 655360 bytes.
    const u32 cellsAcross = width / 16 + 1;
    const u32 cellsDown = DivRoundUp(height, 8);
    return DivRoundUp(cellsAcross, 16) * DivRoundUp(cellsDown, 32) * kPageBytes;
}

void ISP_MotionEnable(IspHalHandle& hal, bool enable) {
    hal.rot.Set(kMotionEnable, enable);
}

// With the ring, `second` is ignored and the slots come from `frames`. Without it, the first two
// slots are filled from frames[0] and `second`. ISP_NE_SetStatsBuf writes the first slot too, so
// the later of the two calls decides where the map lies.
void ISP_MotionSetBaseAddr(IspHalHandle& hal, FrameRing frames, BusAddr second, bool ringMode) {
    if (ringMode) {
        SetRing(hal.rot, kMotionAddress, frames);
    } else {
        SetAddress(hal.rot, kMotionAddress, frames[0]);
        SetAddress(hal.rot, kMotionAddress.Next(1), second);
    }
}

void ISP_MotionWdmaMiuReqNum(IspHalHandle& hal, u32 count) {
    hal.rot.Set(kMotionWriteRequests, RequestCount(count));
}

void ISP_MotionWdmaMiuReqCycle(IspHalHandle& hal, u32 cycles) {
    hal.rot.Set(kMotionWriteCycles, cycles);
}

void ISP_MotionRdmaMiuReqNum(IspHalHandle& hal, u32 count) {
    hal.rot.Set(kMotionReadRequests, RequestCount(count));
}

void ISP_MotionRdmaMiuReqCycle(IspHalHandle& hal, u32 cycles) {
    hal.rot.Set(kMotionReadCycles, cycles);
}

}  // namespace vemo::isp
