/*
 * Keeps a copy of the registers for each context and decides when a write reaches the engine.
 * GE_WriteReg records the value, then sends it at once in write-through mode or for the
 * kNeverBuffered registers; the rest wait until a write to kCommand sends them together.
 * GE_ReadReg answers from the copy, except for the bits in kLiveBits. While the engine is hung,
 * writes are only recorded, and ResendMissedWrites can replay them.
 */
#include <algorithm>

#include "base/log.h"
#include "ge/hal/engine.h"

namespace vemo::ge {
namespace {

// Register indexes, both ends included.
struct Run {
    u8 first;
    u8 last;
};

// Leaves out registers whose rewriting would do more than restore a setting, such as the palette
// port, the tag, the tag wait and the command.
constexpr Run _GE_Reg_Backup[] = {{0, 1},   {3, 3},   {16, 29}, {31, 33}, {38, 39},
                                  {48, 48}, {51, 89}, {92, 95}, {97, 127}};
constexpr Run kDfbRegisters[] = {{42, 44}};
// The palette port must be here: its three registers are reused for each entry, and buffering
// would keep only the last one.
constexpr Run kNeverBuffered[] = {{0, 5}, {7, 15}, {40, 42}, {45, 47}, {50, 50}};
// Omits kCommand, which StartBufferedCommand sends by itself at the end.
constexpr Run kSentWithCommand[] = {{6, 7}, {16, 39}, {43, 44}, {48, 49}, {51, 95}, {97, 127}};
constexpr Run kReadFromEngine[] = {{2, 5}, {7, 15}, {40, 41}, {50, 50}};

template <typename Action>
constexpr void ForEachIndex(std::span<const Run> runs, Action action) {
    for (const Run& run : runs) {
        for (u32 index = run.first; index <= run.last; ++index) {
            action(index);
        }
    }
}

// For each register, the bits that a read takes from the engine.
constexpr GeRegShadow kLiveBits = [] {
    GeRegShadow bits{};
    ForEachIndex(kReadFromEngine, [&](u32 index) { bits[index] = kFullMask; });
    bits[reg::kEngineOn.reg.Index()] = reg::kEngineOn.Mask();
    bits[reg::kQueueSize.reg.Index()] = reg::kQueueSize.Mask();
    return bits;
}();

bool IsNeverBuffered(u32 index) {
    return std::ranges::any_of(kNeverBuffered, [index](Run run) { return run.first <= index && index <= run.last; });
}

// The switches go into the shared context too, so other contexts build on the newest value and not
// on their own stale copy.
void Remember(GeHalContext& hal, u32 index, u16 value) {
    hal.shadow[index] = value;
    if (GE_Map_Share_Reg(index)) {
        hal.shared->switches = value;
    }
}

void Send(GeHalContext& hal, u32 index) {
    // The value is already in the shadow copy, so nothing is lost; the flag tells that the engine
    // has fallen behind it.
    if (hal.hung) [[unlikely]] {
        hal.missedWrites = true;
        return;
    }
    Hardware(hal).Write(Reg::AtIndex(index), hal.shadow[index]);
}

void StartBufferedCommand(GeHalContext& hal) {
    // The engine must be idle first, or the new values could disturb the operation still running.
    // The command goes last because its write starts the next one.
    GE_WaitIdle(hal);
    ForEachIndex(kSentWithCommand, [&](u32 index) { Send(hal, index); });
    Send(hal, reg::kCommand.Index());
}

}  // namespace

bool GE_Map_Share_Reg(u32 index) {
    return index == reg::kSwitches.Index();
}

u16 LastWritten(const GeHalContext& hal, u32 index) {
    return GE_Map_Share_Reg(index) ? hal.shared->switches : hal.shadow[index];
}

void GE_WriteReg(GeHalContext& hal, u32 index, u16 value) {
    if (index >= kRegisterCount) [[unlikely]] {
        CamOsPrintf("[%s][%d] Reg Index [%d]is out of GE_TABLE_REGNUM [0x%x]range!!!!\n", __func__, __LINE__, index,
                    kRegisterCount);
        return;
    }
    // Has to come before sending, since Send takes the value from the shadow copy.
    Remember(hal, index, value);
    if (hal.shared->writeThrough || IsNeverBuffered(index)) [[likely]] {
        GE_WaitCmdQAvail(hal, 1);
        Send(hal, index);
    } else if (index == reg::kCommand.Index()) {
        StartBufferedCommand(hal);
    }
}

u16 GE_ReadReg(GeHalContext& hal, u32 index) {
    // An index raised by kRegisterCount asks for the engine's own value instead of the copy, and
    // is read only once the engine is idle.
    if (index >= kRegisterCount) [[unlikely]] {
        GE_WaitIdle(hal);
        return Hardware(hal).Read(Reg::AtIndex(index - kRegisterCount));
    }
    const u16 written = LastWritten(hal, index);
    const u16 live = kLiveBits[index];
    return live == 0 ? written : Merge(written, Hardware(hal).Read(Reg::AtIndex(index)), live);
}

void GE_RestoreReg(GeHalContext& hal, u32 index, u16 value) {
    // Writing the command back would start an operation again.
    if (index != reg::kCommand.Index()) {
        GE_WriteReg(hal, index, value);
    }
}

// From the shadow it brings the engine back to this context's settings. Otherwise it reads the
// engine's present values, and writing them back also puts them into the copy.
void GE_Restore_HAL_Context(GeHalContext& hal, bool fromShadow) {
    ForEachIndex(_GE_Reg_Backup, [&](u32 index) {
        GE_RestoreReg(hal, index, GE_ReadReg(hal, fromShadow ? index : index + kRegisterCount));
    });
}

void ResendMissedWrites(GeHalContext& hal) {
    // Cleared before the replay, so that a hang in the middle of it raises the flag again.
    hal.missedWrites = false;
    GE_Restore_HAL_Context(hal, true);
    ForEachIndex(kDfbRegisters, [&](u32 index) { GE_RestoreReg(hal, index, GE_ReadReg(hal, index)); });
}

void GE_Init_RegImage(GeHalContext& hal) {
    for (u32 index = 0; index < kRegisterCount; ++index) {
        Remember(hal, index, Hardware(hal).Read(Reg::AtIndex(index)));
    }
}

}  // namespace vemo::ge
