#include "ispmid/drv/writers.h"

#include <algorithm>

#include "ispmid/drv/index_mode.h"
#include "ispmid/hal/registers.h"

namespace vemo::ispmid {
namespace {

s32 Reported(s32 result, const char* writer) {
    if (result != 0) {
        ISP_ERROR("CmdQ %s error %d\n", writer, result);
    }
    return result;
}

s32 CameraCmdqRegW(IspCmdqIF*, u32 address, u16 value) {
    ++gCore.frameWrites;
    return Reported(gCore.currentCmdq->WriteRegCmdq(gCore.currentCmdq, address, value), __func__);
}

s32 CameraCmdqRegWM(IspCmdqIF*, u32 address, u16 value, u16 mask) {
    ++gCore.frameWrites;
    return Reported(gCore.currentCmdq->WriteRegCmdqMask(gCore.currentCmdq, address, value, mask), __func__);
}

s32 CameraCmdqRegWMaskMulti(IspCmdqIF*, const CmdqMaskedWrite* entries, u32 count) {
    gCore.frameWrites += count;
    const u32 written = gCore.currentCmdq->WriteRegCmdqMaskMulti(gCore.currentCmdq, entries, count);
    if (written != count) {
        ISP_ERROR("CmdQ CameraCmdqRegWMaskMulti error %d\n", written);
    }
    return static_cast<s32>(written);
}

s32 CameraCmdqPollWait(IspCmdqIF*, u32 address, u16 value, u16 mask, u32) {
    return Reported(gCore.currentCmdq->CmdqPollRegBits(gCore.currentCmdq, address, value, mask, true), __func__);
}

s32 CameraCmdqCmdDelay(IspCmdqIF*, u32 nanoseconds) {
    const s32 result = gCore.currentCmdq->CmdDelay(gCore.currentCmdq, nanoseconds);
    if (result != 0) {
        ISP_ERROR("CameraCmdqCmdDelay error %d\n", result);
    }
    return result;
}

// `spare` entries must stay free behind them.
void Collect(std::span<const CmdqMaskedWrite> writes, u32 spare, const char* writer) {
    CommandBuffers* buffers = gCore.commandBuffers.Get();
    if (buffers == nullptr) {
        return;
    }
    CommandBuffers::Half& half = buffers->Current();
    if (half.count + writes.size() + spare > buffers->capacity) {
        ISP_ERROR("[%s] CmdQ buffer write overflow!!!\n", writer);
        return;
    }
    std::ranges::copy(writes, half.Entries() + half.count);
    half.count += writes.size();
    half.dirty = true;
}

s32 CollectOne(const CmdqMaskedWrite& write, const char* writer) {
    ChData* data = FindOpenChannel(gCore.currentChannel);
    const bool indexed = data != nullptr && data->indexList.enabled && !IsMloadRegister(write.address) &&
                         CameraIspCmdqBuffer_IndexMode_RegWM(*data, write.address, write.value, write.mask) == kOk;
    if (!indexed) {
        Collect({&write, 1}, 0, writer);
    }
    return kOk;
}

s32 CameraCmdqBufModeRegW(IspCmdqIF*, u32 address, u16 value) {
    return CollectOne({address, value, cmdq::kAllBits}, __func__);
}

s32 CameraCmdqBufModeRegWM(IspCmdqIF*, u32 address, u16 value, u16 mask) {
    return CollectOne({address, value, mask}, __func__);
}

s32 CameraCmdqBufModeRegWMaskMulti(IspCmdqIF*, const CmdqMaskedWrite* entries, u32 count) {
    Collect({entries, count}, 1, __func__);
    return kOk;
}

// By WriteRoute.
constexpr IspCmdqIF kWriters[] = {
    {},
    {CameraCmdqRegW, CameraCmdqRegWM, CameraCmdqRegWMaskMulti, CameraCmdqPollWait, CameraCmdqCmdDelay},
    {CameraCmdqBufModeRegW, CameraCmdqBufModeRegWM, CameraCmdqBufModeRegWMaskMulti, nullptr, nullptr},
};

}  // namespace

IspCmdqIF* CameraIspChangeCmdqIfCallBack(WriteRoute route) {
    gCore.route = route;
    gCore.writers = kWriters[static_cast<u32>(route)];
    return DrvIsp_ChangeCmdqIF(Isp(), route != WriteRoute::Cpu ? &gCore.writers : nullptr);
}

CmdqInterface* CameraChangeVemoCmdqIF(CmdqInterface* cmdq, bool commandBufferMode) {
    CmdqInterface* previous = std::exchange(gCore.currentCmdq, cmdq);
    gCore.commandBufferMode = commandBufferMode;
    CameraIspChangeCmdqIfCallBack(commandBufferMode ? WriteRoute::Buffer : UnbufferedRoute());
    return previous;
}

RouteScope::RouteScope(WriteRoute route, CmdqInterface* cmdq)
    : _route(gCore.route), _cmdq(std::exchange(gCore.currentCmdq, cmdq)) {
    CameraIspChangeCmdqIfCallBack(route);
}

RouteScope::~RouteScope() {
    gCore.currentCmdq = _cmdq;
    CameraIspChangeCmdqIfCallBack(_route);
}

void CameraIspAddCmdqWaitEventCmd(CmdqInterface* cmdq, u32 sources) {
    const s32 event = DrvIsp_GetIspCmdqTrigBusId(Isp(), sources);
    // A reset forces the events, to set a waiting queue free.
    DrvIsp_ForceCmdqIrq(Isp(), sources, false);
    DrvIsp_MaskCmdqIrq(Isp(), sources, false);
    cmdq->CmdqAddWaitEventCmd(cmdq, event >= 0 ? static_cast<u32>(event) : u32{kCmdqEventIspTrig});
    DrvIsp_ForceCmdqIrq(Isp(), sources, false);
    DrvIsp_MaskCmdqIrq(Isp(), sources, true);
}

void AwaitFreshEvent(CmdqInterface* cmdq, u32 sources) {
    DrvIsp_ClrCmdqIrq(Isp(), sources);
    CameraIspAddCmdqWaitEventCmd(cmdq, sources);
    DrvIsp_ClrCmdqIrq(Isp(), sources);
}

}  // namespace vemo::ispmid
