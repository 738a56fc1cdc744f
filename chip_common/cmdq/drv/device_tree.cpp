/*
 * Finds an engine's device-tree node by its compatible string and reads the interrupt number or
 * clock rate from it. Both queries go through FindNode and turn its empty node into -ENODEV.
 */
#include "cmdq/drv/device_tree.h"

#include "base/clock.h"
#include "base/log.h"
#include "base/time.h"

namespace vemo::cmdq {
namespace {

// A node that has no platform device counts as missing.
DeviceNode FindNode(u32 engine) {
    if (engine >= kCmdqEngineCount) {
        CamOsPrintf(VEMO_INFO "[CMDQ] Error Id: %d\n", engine);
        return {};
    }
    // Room for a single digit, so the range check above has to come first.
    char compatible[sizeof "velq,cmdq0"];
    CamOsSnprintf(compatible, sizeof compatible, "velq,cmdq%d", engine);

    const DeviceNode node = DeviceNode::Find(compatible);
    return node && CamOfFindDeviceByNode(node.Native()) != nullptr ? node : DeviceNode{};
}

}  // namespace

s32 DrvCmdqGetIrqNum(u32 engine) {
    const DeviceNode node = FindNode(engine);
    if (!node) {
        return -CAM_ENODEV;
    }
    const auto irq = static_cast<s32>(node.IrqNumber());
    CamOsPrintf(VEMO_INFO "[CMDQ%d] Virtual IRQ: %d\n", engine, irq);
    return irq;
}

s32 DrvCmdqGetClk(u32 engine) {
    const DeviceNode node = FindNode(engine);
    if (!node) {
        return -CAM_ENODEV;
    }
    const Clock clock(node, 0);
    // A node without a clock is answered with 0, which callers can tell from the negative answer
    // for a missing node.
    if (!clock) {
        CamOsPrintf("[%s] of_clk_get failed\n", __func__);
        return 0;
    }
    // The division drops any fraction of a MHz.
    return static_cast<s32>(clock.Rate() / kHzPerMhz);
}

}  // namespace vemo::cmdq
