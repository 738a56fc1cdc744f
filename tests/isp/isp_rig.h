// The ISP as the camera core leaves it when the camera has started, and the two writers that the core installs.
#pragma once

#include <vemo/isp.h>

#include "sim/isp.h"
#include "tests/support/board.h"

namespace vemo::test {

class IspRig {
public:
    // Loads the module, powers the ISP on and serves its interrupt.
    explicit IspRig(Board& theBoard) : board(theBoard), model(board.chip.Get<sim::Isp>()) {
        board.Load();
        handle = DrvIsp_GetHandle();
        board.OnInterrupt(DrvIsp_GetIrqNum(), [this] {
            u32 state = kIspIrqStateNone;
            DrvIsp_CheckIrq(handle, kIspIrqCheckFrame, &state);
            if (state != kIspIrqStateNone) {
                states.push_back(state);
            }
        });
        DrvIsp_Resume();
        DrvIsp_PowerOn(handle);
    }
    IspRig(const IspRig&) = delete;
    ~IspRig() {
        DrvIsp_ChangeCmdqIF(handle, nullptr);
        board.FreeInterrupts();
    }

    operator IspDrvHandle*() const { return handle; }
    u32 Register(u32 address) const { return board.chip.registers.Peek(address); }

    Board& board;
    sim::Isp& model;
    IspDrvHandle* handle = nullptr;
    std::vector<u32> states;  // every IspIrqState but "none"
};

inline IspInOutConfig BayerChannel(u16 width, u16 height, u32 order = kIspBayerRg) {
    IspInOutConfig config{.mode = kIspModeFrame,
                          .bayerOrder = order,
                          .rgbIrFormat = kIspRgbIrNone,
                          .inputWidth = width,
                          .inputHeight = height,
                          .crop = {.height = height, .width = width},
                          .aeEnable = 1,
                          .awbEnable = 1};
    config.af.source = kIspStatsSourceAfterGain;
    return config;
}

// Writes into a command queue.
struct QueueWriter : IspCmdqIF {
    explicit QueueWriter(CmdqInterface* theQueue) : IspCmdqIF{}, queue(theQueue) {
        RegW = [](IspCmdqIF* self, u32 address, u16 value) { return Of(self)->WriteRegCmdq(Of(self), address, value); };
        RegWM = [](IspCmdqIF* self, u32 address, u16 value, u16 mask) {
            return Of(self)->WriteRegCmdqMask(Of(self), address, value, mask);
        };
        PollWait = [](IspCmdqIF* self, u32 address, u16 value, u16 mask, u32) {
            return Of(self)->CmdqPollRegBits(Of(self), address, value, mask, true);
        };
    }
    static CmdqInterface* Of(IspCmdqIF* self) { return static_cast<QueueWriter*>(self)->queue; }

    // Holds the queue up until one IspCmdqSource comes. This writer must be the installed one.
    void WaitFor(IspDrvHandle* isp, u32 source) const {
        DrvIsp_ClrCmdqIrq(isp, source);
        DrvIsp_ForceCmdqIrq(isp, source, false);
        DrvIsp_MaskCmdqIrq(isp, source, false);
        queue->CmdqAddWaitEventCmd(queue, DrvIsp_GetIspCmdqTrigBusId(isp, source));
        DrvIsp_ForceCmdqIrq(isp, source, false);
        DrvIsp_MaskCmdqIrq(isp, source, true);
    }

    CmdqInterface* queue;
};

// Collects the writes, to be handed to a queue in one piece.
struct BufferWriter : IspCmdqIF {
    BufferWriter() : IspCmdqIF{} {
        RegW = [](IspCmdqIF* self, u32 address, u16 value) { return self->RegWM(self, address, value, 0xFFFF); };
        RegWM = [](IspCmdqIF* self, u32 address, u16 value, u16 mask) {
            static_cast<BufferWriter*>(self)->writes.push_back({address, value, mask});
            return 0;
        };
    }

    std::vector<CmdqMaskedWrite> writes;
};

}  // namespace vemo::test
