/* Clocks. A CamClk is the kernel's own handle. */
#include <linux/clk-provider.h>
#include <linux/clk.h>
#include <linux/of.h>

#include <platform/device.h>

#include "companion.h"

/* Passes clock requests on to the kernel's clock framework by casting the handle, with no state of
   its own. Lookups by node turn the kernel's error pointers into NULL, so a caller tests for NULL
   alone. What CamOfClkGet and CamOfClkGetByName answer holds a reference that CamClkPut gives
   back. A clock has to be prepared before it is enabled, and disabled before it is unprepared. */
static struct clk* KernelClock(CamClk* clock) {
    return (struct clk*)clock;
}

u32 CamOfClkGetParentCount(CamDeviceNode* node) {
    return node ? of_clk_get_parent_count(KernelNode(node)) : 0;
}
EXPORT_SYMBOL_GPL(CamOfClkGetParentCount);

const char* CamOfClkGetParentName(CamDeviceNode* node, u32 index) {
    return node ? of_clk_get_parent_name(KernelNode(node), index) : NULL;
}
EXPORT_SYMBOL_GPL(CamOfClkGetParentName);

CamClk* CamOfClkGet(CamDeviceNode* node, u32 index) {
    struct clk* clock = node ? of_clk_get(KernelNode(node), index) : NULL;
    return IS_ERR(clock) ? NULL : (CamClk*)clock;
}
EXPORT_SYMBOL_GPL(CamOfClkGet);

CamClk* CamOfClkGetByName(CamDeviceNode* node, const char* name) {
    struct clk* clock = node ? of_clk_get_by_name(KernelNode(node), name) : NULL;
    return IS_ERR(clock) ? NULL : (CamClk*)clock;
}
EXPORT_SYMBOL_GPL(CamOfClkGetByName);

void CamClkPut(CamClk* clock) {
    clk_put(KernelClock(clock));
}
EXPORT_SYMBOL_GPL(CamClkPut);

int CamClkPrepare(CamClk* clock) {
    return clk_prepare(KernelClock(clock));
}
EXPORT_SYMBOL_GPL(CamClkPrepare);

void CamClkUnprepare(CamClk* clock) {
    clk_unprepare(KernelClock(clock));
}
EXPORT_SYMBOL_GPL(CamClkUnprepare);

int CamClkEnable(CamClk* clock) {
    return clk_enable(KernelClock(clock));
}
EXPORT_SYMBOL_GPL(CamClkEnable);

void CamClkDisable(CamClk* clock) {
    clk_disable(KernelClock(clock));
}
EXPORT_SYMBOL_GPL(CamClkDisable);

u32 CamClkGetRate(CamClk* clock) {
    return clk_get_rate(KernelClock(clock));
}
EXPORT_SYMBOL_GPL(CamClkGetRate);

u32 CamClkRoundRate(CamClk* clock, u32 rate) {
    /* clk_round_rate answers a signed long that is negative on failure. Raising it to 0 keeps -22
       from turning into a rate of 4294967274. */
    return max(clk_round_rate(KernelClock(clock), rate), 0L);
}
EXPORT_SYMBOL_GPL(CamClkRoundRate);

int CamClkSetRate(CamClk* clock, u32 rate) {
    return clk_set_rate(KernelClock(clock), rate);
}
EXPORT_SYMBOL_GPL(CamClkSetRate);

CamClk* CamClkGetParentByIndex(CamClk* clock, u32 index) {
    struct clk_hw* parent = clock ? clk_hw_get_parent_by_index(__clk_get_hw(KernelClock(clock)), index) : NULL;
    /* This is the handle that belongs to the parent's hardware clock, taken without a reference,
       so it must not be given to CamClkPut. */
    return parent ? (CamClk*)parent->clk : NULL;
}
EXPORT_SYMBOL_GPL(CamClkGetParentByIndex);

int CamClkSetParent(CamClk* clock, CamClk* parent) {
    /* A NULL parent, such as a failed lookup gives, is refused here and does not reach the kernel. */
    return parent ? clk_set_parent(KernelClock(clock), KernelClock(parent)) : -EINVAL;
}
EXPORT_SYMBOL_GPL(CamClkSetParent);
