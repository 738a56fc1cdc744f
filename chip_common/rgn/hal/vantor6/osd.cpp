/*
 * Switches the blenders that lay a plane over a picture, and steers the shared plane to the LDC or
 * away from it. The enable is looked up by attach point and written through the queue of the
 * engine that owns the block, while the steering bit is written directly. The file also holds
 * geGopOsdFlag, from which the plane code derives queue, clock and route; the functions here leave
 * it alone.
 */
#include "rgn/hal/osd.h"

#include "rgn/hal/log.h"
#include "rgn/hal/vantor6/port_banks.h"
#include "rgn/hal/writer.h"

constinit u32 geGopOsdFlag = VEMO_RGN_BIND_DIVP;

namespace vemo::rgn {
namespace {

constexpr u32 kLdcBank = 0x12F0;
constexpr Reg kPortControl = Reg::AtOffset(0xA0);
constexpr Reg kLdcControl = Reg::AtOffset(0xE2);
constexpr Flag kLdcBypasses[] = {{kLdcControl, Bit(1)}, {kLdcControl, Bit(6)}};
constexpr Flag kSharedGopOnLdc{Reg::AtOffset(0x121010), Bit(12)};

// The display blends its planes by itself.
constexpr u32 kNoBank = 0;

// An entry that names only its id keeps kNoBank and is skipped by HalOsdSetOsdEnable. The id
// appears only in messages; the lookup goes by position.
struct OsdBlock {
    u32 id;
    u32 bank = kNoBank;
    u32 queue = VEMO_RGN_QUEUE_DISP;
    Reg control = kPortControl;
};

// By attach point.
constexpr OsdBlock kBlocks[VEMO_RGN_AT_COUNT] = {
    {0, kScalerPortBanks[0], VEMO_RGN_QUEUE_VPE},
    {1, kScalerPortBanks[1], VEMO_RGN_QUEUE_VPE},
    {2, kScalerPortBanks[2], VEMO_RGN_QUEUE_VPE},
    {5, kScalerPortBanks[3], VEMO_RGN_QUEUE_VPE},
    {3, kDivpBank, VEMO_RGN_QUEUE_DIVP},
    {4, kLdcBank, VEMO_RGN_QUEUE_LDC, kLdcControl},
    {6, kScalerPortBanks[4], VEMO_RGN_QUEUE_VPE},
    {7, kScalerPortBanks[5], VEMO_RGN_QUEUE_VPE},
    {8},
    {9},
    {10},
    {11},
};

}  // namespace

void HalOsdSetOsdEnable(u32 point, bool enable) {
    const OsdBlock& block = kBlocks[point];
    if (block.bank == kNoBank) {
        RGN_TRACE(kTraceHal, "[OSD]%s %d: Skip enable_OSD ID:%d = [%d]\n", block.id, enable);
        return;
    }
    const QueuedBank bank = QueuedBank::Number(block.bank, {block.queue});
    RGN_TRACE(kTraceHal, "[OSD]%s %d: Set enable_OSD  ID:%d = [%d]\n", block.id, enable);
    RGN_TRACE(kTraceHal, "[OSD]%s %d: OSD_Reg_Base=0x%x, OSDB_Reg_Shift_Base=0x%x\n", bank.Address(),
              block.control.offset);
    bank.Set(Flag{block.control, Bit(0)}, enable);
    // The LDC's two bypass bits are the reverse of its enable: both are cleared when blending
    // starts and set when it stops.
    if (point == VEMO_RGN_AT_LDC) {
        for (const Flag bypass : kLdcBypasses) {
            bank.Set(bypass, !enable);
        }
    }
}

// The mask is compared as a whole, so a permitted host's bit among others is not enough.
bool HalRgnCheckBindRation(u32 binding) {
    if (binding == VEMO_RGN_BIND_DIVP || binding == VEMO_RGN_BIND_LDC || binding == VEMO_RGN_BIND_PORT5) {
        return true;
    }
    RGN_WARN("[GOP]%s %d: Bind Fail \n");
    return false;
}

// Only the LDC's bit counts; a binding without it clears the switch.
void HalOsdSetBindGop(u32 binding) {
    RGN_TRACE(kTraceHal, "[OSD]%s %d: Set BindGop  = [%lx]\n", static_cast<unsigned long>(binding));
    kChip.Through(QueueAccess{VEMO_RGN_QUEUE_DIRECT}).Set(kSharedGopOnLdc, Binds(binding, VEMO_RGN_AT_LDC));
}

}  // namespace vemo::rgn
