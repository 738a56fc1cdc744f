// The registers that more than one file of this layer touches, by bank.
#pragma once

#include <vemo/isp_config.h>

#include "isp/hal/vantor6/fields.h"
#include "isp/hal/vantor6/handle.h"

namespace vemo::isp {

// isp0_cfg
namespace top {

constexpr Flag kBayerClock{Offset(0x08), Bit(0)};
constexpr Flag kPixelClock{Offset(0x08), Bit(1)};
constexpr Flag kHdrClock{Offset(0x08), Bit(2)};
constexpr Flag kDnrClock{Offset(0x08), Bit(3)};
constexpr Flag kRotClock{Offset(0x08), Bit(4)};
constexpr Flag kDpcClock{Offset(0x08), Bit(5)};
constexpr Flag kWdrClock{Offset(0x08), Bit(6)};

// The resets are active low: a block runs while its bit is 1.
constexpr Flag kIspRuns{Offset(0x10), Bit(0)};
constexpr Flag kDnrRuns{Offset(0x10), Bit(1)};
constexpr Flag kRotRuns{Offset(0x10), Bit(2)};
constexpr Flag kRdmaRuns{Offset(0x10), Bit(3)};
constexpr Flag kDma420Runs{Offset(0x10), Bit(4)};
constexpr Flag kMloadRuns{Offset(0x10), Bit(5)};
constexpr Flag kRiuRuns{Offset(0x10), Bit(8)};
constexpr Flag kLowWdmasRun{Offset(0x12), Bit(3)};   // write DMAs 0 to 3 and the shared write path
constexpr Flag kHighWdmasRun{Offset(0x12), Bit(4)};  // the other twelve
constexpr Flag InterfaceRuns(u32 interface) {
    return Nth(Flag{Offset(0x12), Bit(0)}, 1, interface);
}

constexpr Flag kBufferLoad{Offset(0x18), Bit(0)};
constexpr Flag kBufferMode{Offset(0x18), Bit(1)};
constexpr Flag kLatchMode{Offset(0x18), Bit(2)};
constexpr Flag kBufferLock{Offset(0x18), Bit(8)};
constexpr Flag kBufferBypass{Offset(0x18), Bit(15)};  // writes take effect at once

// Whether a write DMA stores its pipe, and whether a pipe takes its input from a read DMA.
constexpr Flag StoreMode(u32 wdma) {
    if (wdma < 4) {
        return Nth(Flag{Offset(0x20), Bit(0)}, kNibbles, wdma);
    }
    return wdma < 8 ? Nth(Flag{Offset(0x24), Bit(0)}, kNibbles, wdma - 4)
                    : Nth(Flag{Offset(0x26), Bit(0)}, 1, wdma - 8);
}
constexpr Flag kPipe0Fetches{Offset(0x20), Bit(1)};
constexpr Flag kPipe1Fetches{Offset(0x20), Bit(5)};

constexpr Flag kBayerInput{Offset(0x28), Bit(0)};
constexpr Field<> kBayerOrder{Offset(0x28), Bits{8, 9}};

constexpr Flag kPipe0AsyncAck{Offset(0x2C), Bit(0)};
constexpr Flag kYuvPipeAsyncAck{Offset(0x2C), Bit(4)};

constexpr Field<> kResetMark{Offset(0xF4)};
constexpr Field<> kResetRequestFence{Offset(0xF6)};

}  // namespace top

// isp1_cfg: the first of eight input multiplexers, a register each.
namespace mux {

constexpr Field<> kSource{Offset(0x20), Bits{0, 2}};
constexpr Field<> kMode{Offset(0x20), Bits{8, 9}};
constexpr u32 kNoSource = 4;

}  // namespace mux

// The events for command queues: isp0_cfg and isp1_cfg have two groups each.
struct CmdqGroup {
    Reg mask;

    constexpr Reg Force() const { return mask.Next(1); }
    constexpr Reg Clear() const { return mask.Next(2); }
    constexpr Reg Status() const { return mask.Next(3); }
};
constexpr CmdqGroup kCmdqGroupA{Offset(0xA0)};
constexpr CmdqGroup kCmdqGroupB{Offset(0xA8)};
constexpr u16 kFrameEndEvent = 0x0002;     // isp1_cfg, group A
constexpr u16 kExtWdmaDoneEvent = 0x8000;  // isp0_cfg, group B

// The statistics engines. Their addresses leave out bit 31.
namespace stats {

// ae_awb_stats
constexpr Flag kAeClock{Offset(0x00), Bit(0)};
constexpr Flag kAwbClock{Offset(0x00), Bit(4)};
constexpr Field<> kAeSource{Offset(0x06), LowBits(4)};
constexpr Field<> kAwbSource{Offset(0x08), LowBits(4)};
constexpr AddressField kAeAddress{Offset(0x10), 31};
constexpr AddressField kAwbAddress{Offset(0x14), 31};
constexpr AddressField kHistogramAddress{Offset(0x18), 31};
constexpr Field<> kAeBlockLastColumn{Offset(0x60), kLowByte};
constexpr Field<> kAeBlockLastLine{Offset(0x62), kLowByte};
constexpr Field<> kAeX{Offset(0x68), kCoordinate};
constexpr Field<> kAeY{Offset(0x6A), kCoordinate};
constexpr Field<> kAwbBlockLastColumn{Offset(0x80), LowBits(11)};
constexpr Field<> kAwbBlockLastLine{Offset(0x82), LowBits(11)};
constexpr Field<> kAwbLastBlockAcross{Offset(0x84), LowBits(7)};
constexpr Field<> kAwbLastBlockDown{Offset(0x86), LowBits(7)};
constexpr Field<> kAwbX{Offset(0x88), kCoordinate};
constexpr Field<> kAwbY{Offset(0x8A), kCoordinate};

// af_stats
constexpr AddressField kAfAddress{Offset(0xC2), 31};

}  // namespace stats

// The switches of the processing blocks. Most banks have theirs in the same place.
constexpr Flag kBlockEnable{Offset(0x00), Bit(0)};
constexpr Flag kSpikeNoiseEnable{Offset(0x40), Bit(0)};  // spike_nr
constexpr Flag kAlscEnable{Offset(0x80), Bit(0)};        // alsc
constexpr Flag kRgbToYuvEnable{Offset(0x20), Bit(0)};    // r2y

constexpr Flag kExtWdmaEnable{Offset(0x40), Bit(15)};          // ext_wdma
constexpr Field<> kSensorPrecision{Offset(0x02), LowBits(2)};  // dma_cfg: the first of four, a nibble each
constexpr AddressField kMotionAddress{Offset(0x60)};           // rot: the first of four, and the noise estimate's too

// Lets writes past the double buffer to the end of the scope, by the CPU.
class [[nodiscard]] DoubleBufferBypass {
public:
    DoubleBufferBypass() : _wasBypassed(kCpuByteBanks.isp0_cfg.Get(top::kBufferBypass)) {
        kCpuByteBanks.isp0_cfg.Set(top::kBufferBypass, true);
    }
    ~DoubleBufferBypass() { kCpuByteBanks.isp0_cfg.Set(top::kBufferBypass, _wasBypassed); }

private:
    bool _wasBypassed;
};

// The hardware counts Bayer orders by the position of red, which swaps the last two.
constexpr u32 BayerOrderCode(u32 order) {
    switch (order) {
    case kIspBayerGr:
        return 1;
    case kIspBayerGb:
        return 2;
    case kIspBayerBg:
        return 3;
    default:
        return 0;
    }
}

}  // namespace vemo::isp
