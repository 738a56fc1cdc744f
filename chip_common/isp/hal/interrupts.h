// The ISP's interrupt: its seven status groups, the decoder and its statistics. Always by the CPU, in any context.
#pragma once

#include "base/atomic.h"
#include "base/page_writer.h"
#include "isp/hal/handle.h"

namespace vemo::isp {

// What the decoder reports, as bit numbers of its result.
enum class Event : u8 {
    FrameStart = 0,
    FrameDone = 1,
    Wdma0Done = 2,
    Wdma1Done = 3,
    Rdma1Done = 5,
    ImageStoreDone = 6,  // no status bit raises it
    OutputLineHit = 7,
    Wdma0LineHit = 8,
    Wdma1LineHit = 9,
    Wdma2LineHit = 10,
    Wdma2Done = 11,
    Wdma3Done = 12,
    Wdma3LineHit = 13,
    Wdma4Done = 16,
    Wdma5Done = 17,
    Wdma6Done = 18,
    Wdma7Done = 19,
    Wdma4LineHit = 20,
    Wdma5LineHit = 21,
    Wdma6LineHit = 22,
    Wdma7LineHit = 23,
    Pipe0FifoFull = 24,
    Pipe1FifoFull = 25,
    Pipe2FifoFull = 26,
    Pipe3FifoFull = 27,
};

constexpr u32 EventBit(Event event) {
    return 1u << static_cast<u32>(event);
}

// Counts and acknowledges what is pending, repairs overflows, and answers a set of EventBits. The event word is
// written only when a frame is done.
u32 HalIspIsr(IspHalHandle& hal, u32& eventWord);

// Groups count from 0. Other numbers do nothing and read 0.
constexpr u32 kIrqGroups = 7;
u16 HalIspGetIntStatus(u32 group);
void HalIspMaskClear(u32 group, u16 bits);  // acknowledges
void HalIspMaskInt(u32 group, u16 bits);    // masks these on top of the default
void HalIspEnableIrq(u32 group, u16 bits, bool enable);
u16 HalIspCheckIrq(u32 group, u16 bits);

// All groups: the default set, or none. All but the last also acknowledge the default set.
void HalIspEnableInt();
void HalIspMaskIntAll();
void HalIspDisableInt();

// The upper layer's view, by check id. The check must come before the decoder acknowledges anything.
void HalIspEnableIrqMapTable(u32 checkId, bool enable);
s32 HalIspCheckIrqMapTable(u32 checkId, u32& state);

// IspResetFlags that wait for the ISP to go idle. With kResetOnceMore they stay for a second reset. With
// kResetAskedByNode the reset's lines go through the rate limit, for a node's writer may ask for resets at will.
constexpr u32 kResetOnceMore = 0x8000;
constexpr u32 kResetAskedByNode = 0x10000;
extern constinit Atomic<u32> g_nIspResetIpFlag;
// Takes the flags and, if there are any, resets their blocks and sets the status to 1.
void ISP_IrqResetIpFlag(Atomic<u32>& flags);
void ISP_SetIrqResetIpStatus(u32 status);
u32 ISP_GetIrqResetIpStatus();

// By IspIrqCounter and by channel; 0 for other numbers.
u32 HalIsp_GetIrqsCnt(u32 counter);
u32 ISP_GetIrqFrameDoneCount(u32 channel);
u32 HalIsp_GetSensorFrameCount();
void HalIsp_SetSensorFrameCount(u32 count);
// The first keeps the frame counter and clears the intervals and channel counts too; the second does the reverse.
void ISP_IrqClearCounter();
void ClearAllIrqCounts();
void HalIsp_ShowInts(PageWriter& page);

// Slows the rotation engine down to just under the pace of 3DNR. Thread context.
void ISP_IrqRotProcFramePeriod(IspHalHandle& hal);

}  // namespace vemo::isp
