#include "cmdq/hal/trigger.h"

#include <algorithm>

#include "cmdq/hal/vantor6/engine_bank.h"

namespace vemo::cmdq {
namespace {

struct TriggerLine {
    u16 event;
    u16 bit;
    const char* name;
};

constexpr u16 kIspTrigBit = 0x0001;
constexpr u16 kIspVsyncBit = 0x0002;

constexpr std::array<TriggerLine, 16> gstCmd0TrigEvt = {{
    {kCmdqEventIspTrig, kIspTrigBit, "ISP_TRIG"},
    {kCmdqEventIspVsync, kIspVsyncBit, "ISP_VSYNC"},
    {kCmdqEventDisp0Int, 0x0004, "DISP0_INT"},
    {kCmdqEventDisp1Int, 0x0008, "DISP1_INT"},
    {kCmdqEventDmaDone, 0x0010, "DMA_DONE"},
    {kCmdqEventJpeTrig, 0x0020, "JPE_TRIG"},
    {kCmdqEventIveTrig, 0x0040, "IVE_TRIG"},
    {kCmdqEventBdmaTrig, 0x0080, "BDMA_TRIG"},
    {kCmdqEventCodecInt, 0x0100, "CODEC_INT"},
    {kCmdqEventDummy09, 0x0200, "DUMMY09"},
    {kCmdqEventWdma0Done, 0x0400, "WDMA0_DONE"},
    {kCmdqEventWdma1Done, 0x0800, "WDMA1_DONE"},
    {kCmdqEventWdma2Done, 0x1000, "WDMA2_DONE"},
    {kCmdqEventWdma3Done, 0x2000, "WDMA3_DONE"},
    {kCmdqEventLdcTrig, 0x4000, "LDC_TRIG"},
    {kCmdqEventDummy15, 0x8000, "DUMMY15"},
}};

}  // namespace

std::optional<u16> HAL_CMDQ_Get_Phy_TrigEvnt(u32 engine, u32 event) {
    if (!CheckEngine(engine)) {
        return std::nullopt;
    }
    if (event == kCmdqEventIspTrigAndVsync) {
        return kIspTrigBit | kIspVsyncBit;
    }
    if (event == kCmdqEventWdma3DoneAlias) {
        event = kCmdqEventWdma3Done;
    }
    const auto line = std::ranges::find(gstCmd0TrigEvt, event, &TriggerLine::event);
    if (line == gstCmd0TrigEvt.end()) {
        ReportUnsupported(event);
        return std::nullopt;
    }
    return line->bit;
}

const char* HAL_CMDQ_GetTrigEventStr(u32 line) {
    return gstCmd0TrigEvt[line % gstCmd0TrigEvt.size()].name;
}

void HAL_CMDQ_Enable_TriggerBusSample(u32 engine) {
    BankOf(engine).Set(kTriggerSampling, true);
}

void HAL_CMDQ_Trigger_Wait(u32 engine, u16 value) {
    BankOf(engine).Write(kTriggerWaitValue, value);
}

void HAL_CMDQ_Clear_TiggerBusIrq(u32 engine, u16 bits) {
    AddBits(BankOf(engine), kTriggerClear, bits);
}

u16 HAL_CMDQ_Read_TiggerBusFinalIrq(u32 engine) {
    return BankOf(engine).Read(kFinalStatus);
}

}  // namespace vemo::cmdq
