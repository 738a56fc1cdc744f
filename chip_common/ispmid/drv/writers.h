// The three ways of an ISP register write: by the CPU, into the current command queue, or into the command buffer.
#pragma once

#include "ispmid/drv/handler.h"

namespace vemo::ispmid {

// Installs the writers of one way in the ISP driver, and answers the table that it had.
IspCmdqIF* CameraIspChangeCmdqIfCallBack(WriteRoute route);

// Makes `cmdq` (which may be null) the current queue and installs the writers to match. Answers the previous queue.
CmdqInterface* CameraChangeVemoCmdqIF(CmdqInterface* cmdq, bool commandBufferMode);

// Changes the way, and if given the current queue, to the end of the scope.
class [[nodiscard]] RouteScope : Pinned {
public:
    explicit RouteScope(WriteRoute route, CmdqInterface* cmdq = gCore.currentCmdq);
    ~RouteScope();

private:
    WriteRoute _route;
    CmdqInterface* _cmdq;
};

// The way past the command buffer.
inline WriteRoute UnbufferedRoute() {
    return gCore.currentCmdq != nullptr ? WriteRoute::Queue : WriteRoute::Cpu;
}

// Whether a memory frame is being built on its caller's queue.
inline bool IsDirectQueueMode() {
    return gCore.currentCmdq != nullptr && !gCore.commandBufferMode;
}

// Queues a wait for IspCmdqSource events. The writers must lead to the same queue.
void CameraIspAddCmdqWaitEventCmd(CmdqInterface* cmdq, u32 sources);
// The same, for an event that comes after this point in the queue and is used up by it.
void AwaitFreshEvent(CmdqInterface* cmdq, u32 sources);

}  // namespace vemo::ispmid
