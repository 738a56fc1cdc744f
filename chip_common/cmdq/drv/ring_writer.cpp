#include "cmdq/drv/ring_writer.h"

#include <optional>

#include "cmdq/drv/diagnosis.h"
#include "cmdq/drv/statistics.h"
#include "cmdq/hal/trace.h"

namespace vemo::cmdq {
namespace {

constexpr u32 kSpaceRetries = 150;
constexpr u32 kSpaceRetryMs = 10;

// What a batch leaves free, so that a few single commands still fit behind it.
constexpr u32 kBatchReserve = 4;

BusAddr ReadPosition(CmdqPrivData& context) {
    if (!context.progress.bFirstFireDone) {
        return context.ring.Start();
    }
    context.progress.hardwareRead = HAL_CMDQ_Read_Pointer(context.engine);
    CMDQ_TRACE(kTraceCommands, "%s ReadHw=0x%08x\n", __func__, context.progress.hardwareRead);
    return AddressOfLine(context.progress.hardwareRead);
}

[[gnu::cold]] void ReportNotRing() {
    CamOsPrintf("We only support RING_BUFFER_MODE ONLY!\n");
}

bool CheckRingMode(const CmdqPrivData& context) {
    if (context.mode != Mode::Ring) [[unlikely]] {
        ReportNotRing();
        return false;
    }
    return true;
}

[[gnu::cold]] void ReportReadOutside(const Ring& ring, BusAddr read) {
    CamOsPrintf("[CMDQ]check buf rdptr out of buffer range.(0x%x-0x%x-0x%x-0x%x)\n", Raw(read), Raw(ring.Start()),
                Raw(ring.End()), Raw(ring.WriteAddress()));
}

// The slot that the engine fetches next; nothing when it has no ring or has left it. This and RoomFor are always
// inlined, and their messages kept out of line, since every queued command asks them.
[[gnu::always_inline]] inline std::optional<u32> ReadSlot(CmdqPrivData& context) {
    const Ring& ring = context.ring;
    const BusAddr read = ReadPosition(context);
    if (!ring.HoldsLine(read)) [[unlikely]] {
        ReportReadOutside(ring, read);
        return std::nullopt;
    }
    return CheckRingMode(context) ? std::optional(ring.SlotAt(read)) : std::nullopt;
}

u32 FreeSlots(CmdqPrivData& context) {
    const std::optional<u32> read = ReadSlot(context);
    return read ? context.ring.FreeSlots(*read) : 0;
}

[[gnu::always_inline]] inline bool RoomFor(CmdqPrivData& context, u32 count) {
    const std::optional<u32> read = ReadSlot(context);
    return read && context.ring.Room(*read) >= count;
}

void ReportSpaceTimeout(const CmdqPrivData& context) {
    const Ring& ring = context.ring;
    const u32 engine = context.engine;
    CamOsPrintf("%s Wait cmdq buffer TimeOut(%d)\n", "KDrvCmdqCheckBufferAvail", engine);
    CamOsPrintf("CMDQ(%d): (s, e, w, r)=(0x%08x, 0x%08x, 0x%08x, 0x%08x) , nCurCmdCount =%d \n", engine,
                Raw(ring.Start()), Raw(ring.End()), Raw(ring.WriteAddress()), HAL_CMDQ_Read_Pointer(engine),
                context.progress.currentCount);
    CamOsPrintf("CMDQ(%d): bFirstFireDone=%d\n", engine, context.progress.bFirstFireDone);
    KDrvCmdqPrintfCrashCommand(context);
    CamOsDumpStack();
}

// After a first answer of 0, repeats `probe` while the engine drains the ring, until it answers something else.
template <typename Probe>
[[gnu::noinline]] auto KeepProbing(const CmdqPrivData& context, Probe probe) {
    decltype(probe()) space{};
    for (u32 retry = 0; !space && retry < kSpaceRetries; ++retry) {
        CamOsMsSleep(kSpaceRetryMs);
        space = probe();
    }
    if (!space) {
        ReportSpaceTimeout(context);
    }
    return space;
}

// Asks `probe` until it answers something other than 0, or about 1.5 s have passed.
template <typename Probe>
auto AwaitSpace(const CmdqPrivData& context, Probe probe) {
    const auto space = probe();
    return space ? space : KeepProbing(context, probe);
}

constexpr Command ToCommand(const Command& command) {
    return command;
}

constexpr Command ToCommand(const CmdqMaskedWrite& write) {
    return Command::Write(write.address, write.value, write.mask);
}

constexpr Command ToCommand(const CmdqWrite& write) {
    return Command::Write(write.address, static_cast<u16>(write.value));
}

void TraceCommands(u32 engine, std::span<const Command> commands) {
    for (const Command& command : commands) {
        const auto bytes = std::bit_cast<std::array<u8, sizeof command>>(command);
        CamOsPrintf(" cmdq(%d) cmd=0x%02X -> |L| %02x %02x %02x %02x %02x %02x %02x %02x |H|\n", engine,
                    Raw(command.GetOpcode()), bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6],
                    bytes[7]);
    }
}

void TraceWrap(const Ring& ring) {
    CMDQ_TRACE(kTraceWraps, " cmdq write >= cmdq end(0x%08x-0x%08x)\n", Raw(ring.Start() + ring.Bytes()),
               Raw(ring.End()));
}

// Works in runs that end where the ring does, which keeps the wrap test out of the loop over the commands.
template <typename Entry>
void InsertEntries(CmdqPrivData& context, std::span<const Entry> entries) {
    const u32 engine = context.engine;
    Ring& ring = context.ring;
    context.progress.currentCount += static_cast<u32>(entries.size());

    while (!entries.empty()) {
        const std::span<Command> run = ring.Claim(static_cast<u32>(entries.size()));
        for (size_t i = 0; i < run.size(); ++i) {
            run[i] = ToCommand(entries[i]);
            DrvCmdqStatCmdCountIncrease(engine, CategoryOf(run[i].GetOpcode()), 1);
        }
        entries = entries.subspan(run.size());

        if (gCmdqDbgLvl.Has(kTraceCommands)) {
            TraceCommands(engine, run);
        }
        if (ring.WriteSlot() == 0) {
            TraceWrap(ring);
        }
    }
}

template <typename Entry>
u32 InsertInRounds(CmdqPrivData& context, std::span<const Entry> entries) {
    const auto roomBeyondReserve = [&context] { return std::max(FreeSlots(context), kBatchReserve) - kBatchReserve; };

    const auto total = static_cast<u32>(entries.size());
    u32 inserted = 0;
    while (inserted < total) {
        const u32 round = std::min(AwaitSpace(context, roomBeyondReserve), total - inserted);
        if (round == 0) {
            break;
        }
        InsertEntries(context, entries.subspan(inserted, round));
        inserted += round;
    }
    return inserted;
}

}  // namespace

u32 _KDrvCmdqCheckBufferAvail(CmdqPrivData& context, u32 count) {
    if (context.bForceRIU) {
        return count;
    }
    const u32 free = FreeSlots(context);
    return AlignDown(free, kCommandsPerLine) >= count ? free : 0;
}

u32 KDrvCmdqCheckBufferAvail(CmdqPrivData& context, u32 count) {
    if (context.bForceRIU) {
        return count;
    }
    // The lock is free during the pauses, so that another thread can kick off what fills the ring.
    return AwaitSpace(context, [&context, count] {
        const Guard guard(context.lock);
        return _KDrvCmdqCheckBufferAvail(context, count);
    });
}

u32 KDrvCmdqGetAvailCmdqNumber(CmdqPrivData& context) {
    const Guard guard(context.lock);
    const Ring& ring = context.ring;
    const BusAddr read = ReadPosition(context);
    if (!ring.HoldsLine(read)) {
        CamOsPrintf("rdptr out of buffer range.(0x%x-0x%x-0x%x)\n", Raw(read), Raw(ring.Start()), Raw(ring.End()));
        return 0;
    }
    return CheckRingMode(context) ? ring.FreeSlots(ring.SlotAt(read)) : 0;
}

bool HasRoom(CmdqPrivData& context, u32 count) {
    return RoomFor(context, count);
}

bool AwaitRoom(CmdqPrivData& context, u32 count) {
    return AwaitSpace(context, [&context, count] { return RoomFor(context, count); });
}

// AwaitRoom and Insert for a single command, without the loops over a run: most register writes come one by one.
bool InsertOne(CmdqPrivData& context, Command command) {
    if (!AwaitRoom(context, 1)) {
        return false;
    }
    Ring& ring = context.ring;
    const u32 engine = context.engine;
    ++context.progress.currentCount;
    const Command& inserted = ring.Push(command);
    DrvCmdqStatCmdCountIncrease(engine, CategoryOf(inserted.GetOpcode()), 1);
    if (gCmdqDbgLvl.Has(kTraceCommands)) [[unlikely]] {
        TraceCommands(engine, {&inserted, 1});
    }
    if (ring.WriteSlot() == 0) {
        TraceWrap(ring);
    }
    return true;
}

void Insert(CmdqPrivData& context, std::span<const Command> commands) {
    InsertEntries(context, commands);
}

u32 InsertBatch(CmdqPrivData& context, std::span<const CmdqMaskedWrite> writes) {
    return InsertInRounds(context, writes);
}

u32 InsertBatch(CmdqPrivData& context, std::span<const CmdqWrite> writes) {
    return InsertInRounds(context, writes);
}

}  // namespace vemo::cmdq
