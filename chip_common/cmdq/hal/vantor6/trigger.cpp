#include "cmdq/hal/trigger.h"

#include <algorithm>

#include "cmdq/hal/vantor6/engine_bank.h"

namespace vemo::cmdq {
namespace {

struct TriggerLine {
    u16 event;
    u16 bit = 0;
    const char* name;
};

constexpr std::array<TriggerLine, kTriggerLines> gstCmd0TrigEvt = WithLineBits<TriggerLine>({{
    {.event = kCmdqEventIspTrig, .name = "ISP_TRIG"},
    {.event = kCmdqEventIspVsync, .name = "ISP_VSYNC"},
    {.event = kCmdqEventDisp0Int, .name = "DISP0_INT"},
    {.event = kCmdqEventDisp1Int, .name = "DISP1_INT"},
    {.event = kCmdqEventDmaDone, .name = "DMA_DONE"},
    {.event = kCmdqEventJpeTrig, .name = "JPE_TRIG"},
    {.event = kCmdqEventIveTrig, .name = "IVE_TRIG"},
    {.event = kCmdqEventBdmaTrig, .name = "BDMA_TRIG"},
    {.event = kCmdqEventCodecInt, .name = "CODEC_INT"},
    {.event = kCmdqEventDummy09, .name = "DUMMY09"},
    {.event = kCmdqEventWdma0Done, .name = "WDMA0_DONE"},
    {.event = kCmdqEventWdma1Done, .name = "WDMA1_DONE"},
    {.event = kCmdqEventWdma2Done, .name = "WDMA2_DONE"},
    {.event = kCmdqEventWdma3Done, .name = "WDMA3_DONE"},
    {.event = kCmdqEventLdcTrig, .name = "LDC_TRIG"},
    {.event = kCmdqEventDummy15, .name = "DUMMY15"},
}});

constexpr const TriggerLine* FindLine(u32 event) {
    const auto line = std::ranges::find(gstCmd0TrigEvt, event, &TriggerLine::event);
    return line != gstCmd0TrigEvt.end() ? line : nullptr;
}

constexpr u16 kIspTrigAndVsyncBits = FindLine(kCmdqEventIspTrig)->bit | FindLine(kCmdqEventIspVsync)->bit;

}  // namespace

std::optional<u16> HAL_CMDQ_Get_Phy_TrigEvnt(u32 engine, u32 event) {
    if (!CheckEngine(engine)) {
        return std::nullopt;
    }
    if (event == kCmdqEventIspTrigAndVsync) {
        return kIspTrigAndVsyncBits;
    }
    if (event == kCmdqEventWdma3DoneAlias) {
        event = kCmdqEventWdma3Done;
    }
    const TriggerLine* line = FindLine(event);
    if (line == nullptr) {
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
