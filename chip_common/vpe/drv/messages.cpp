// Software messages: a value that the upper layer passes, in step with its frames, through a mailbox register.
#include "base/registers.h"
#include "vpe/drv/interface.h"
#include "vpe/hal/channel.h"

namespace vemo::vpe {
namespace {

constexpr u32 kMailboxPath = 0;

constexpr u16 _DrvSclIfSwGetMessageCnt(u32 path) {
    return path == kMailboxPath ? 1 : 0;
}

bool DrvSclIfRegWMsk(CmdqInterface* cmdq, u32 address, u16 value, u16 mask) {
    if (cmdq != nullptr && cmdq->WriteRegCmdqMask != nullptr) {
        return cmdq->WriteRegCmdqMask(cmdq, address, value, mask) == 0;
    }
    CpuAccess::Write(address, value, mask);
    return true;
}

}  // namespace

bool DrvSclIfSendSwMessage(const SclSwMessage& message) {
    if (message.count != _DrvSclIfSwGetMessageCnt(message.path)) {
        SCL_IF_ERROR("Message Cnt not currect");
        return false;
    }
    if (message.count == 0) {
        return true;
    }
    const u16 mask = message.masks != nullptr && message.masks[0] != 0 ? message.masks[0] : kFullMask;
    return message.values != nullptr && DrvSclIfRegWMsk(message.cmdq, HalSclMailboxAddress(), message.values[0], mask);
}

bool DrvSclIfReceiveSwMessage(SclSwMessage& message) {
    const u16 count = _DrvSclIfSwGetMessageCnt(message.path);
    if (count != 0) {
        if (message.values == nullptr) {
            return false;
        }
        message.values[0] = CpuAccess::Read(HalSclMailboxAddress());
    }
    message.count = count;
    return true;
}

}  // namespace vemo::vpe
