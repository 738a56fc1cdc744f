// The trigger bus: sixteen lines on which other blocks signal events, latched by each engine until they are cleared.
#pragma once

#include <vemo/cmdq.h>

#include <array>
#include <optional>

namespace vemo::cmdq {

constexpr u32 kTriggerLines = 16;

// A wait names the lines that it waits for by bits: line n is bit n.
constexpr u16 TriggerBitOf(u32 line) {
    return static_cast<u16>(1u << line);
}

// A table with a row for each line, in line order, whose `bit` follows from the row's place.
template <typename Row>
constexpr std::array<Row, kTriggerLines> WithLineBits(std::array<Row, kTriggerLines> rows) {
    for (u32 line = 0; line < kTriggerLines; ++line) {
        rows[line].bit = TriggerBitOf(line);
    }
    return rows;
}

// The trigger bits of a CmdqEvent; nothing, and a message, for any other code.
std::optional<u16> HAL_CMDQ_Get_Phy_TrigEvnt(u32 engine, u32 event);
// The name of the event on a line.
const char* HAL_CMDQ_GetTrigEventStr(u32 line);

void HAL_CMDQ_Enable_TriggerBusSample(u32 engine);
void HAL_CMDQ_Trigger_Wait(u32 engine, u16 value);
void HAL_CMDQ_Clear_TiggerBusIrq(u32 engine, u16 bits);
// The status after the mask, undecoded.
u16 HAL_CMDQ_Read_TiggerBusFinalIrq(u32 engine);

}  // namespace vemo::cmdq
