// The engine's quantisation tables, which are reached one entry at a time through a port.
#include <optional>

#include "jpe/hal/job.h"
#include "jpe/hal/vantor6/registers.h"

namespace vemo::jpe::hal {
namespace {

constexpr u32 kEntries = 2 * jpeg::kBlockSize;
constexpr u32 kReadyReads = 10;
constexpr u32 kWritesPerEntry = 10;

constexpr u32 kCommandsPerEntry = 5;
constexpr u32 kMostOtherCommands = 64;
static_assert(kEntries * kCommandsPerEntry + kMostOtherCommands <= CommandList::kMostSingles);

// Luma comes first, and the engine keeps each table column by column.
u8 EntryOf(const QuantTables& tables, u32 index) {
    const jpeg::BlockOfBytes& table = index < jpeg::kBlockSize ? tables.luma : tables.chroma;
    const u32 row = index % jpeg::kBlockSide;
    const u32 column = index % jpeg::kBlockSize / jpeg::kBlockSide;
    return table[row * jpeg::kBlockSide + column];
}

void BeginAccess(Shadow& shadow, u32 index, bool write) {
    shadow.Store(kTableIndex(index) | kTableWrite(write));
    shadow.Strobe(kTableAccess(true));
}

void BeginWrite(Shadow& shadow, u32 index, u8 value) {
    shadow.Store(kTableDataIn(value));
    BeginAccess(shadow, index, true);
}

// An answer that comes only with the last read is too late.
bool FinishAccess(Shadow& shadow) {
    u32 reads = 1;
    while (!kTableReady.From(shadow.Load(kTableCommand)) && reads < kReadyReads) {
        ++reads;
    }
    if (reads == kReadyReads) {
        return false;
    }
    shadow.Set(kTableAcknowledge(true));
    return true;
}

std::optional<u8> ReadEntry(Shadow& shadow, u32 index) {
    BeginAccess(shadow, index, false);
    return FinishAccess(shadow) ? std::optional(shadow.Get(kTableDataOut)) : std::nullopt;
}

// An entry that keeps reading back wrong is left as it is.
bool WriteEntry(Shadow& shadow, u32 index, u8 value) {
    for (u32 attempt = 0; attempt < kWritesPerEntry; ++attempt) {
        BeginWrite(shadow, index, value);
        const std::optional<u8> stored = FinishAccess(shadow) ? ReadEntry(shadow, index) : std::nullopt;
        if (!stored) {
            return false;
        }
        if (*stored == value) {
            break;
        }
    }
    return true;
}

// The ready bit lies outside the poll's mask, so the poll is a pause rather than a test.
void QueueEntry(Shadow& shadow, u32 index, u8 value) {
    BeginWrite(shadow, index, value);
    shadow.Poll(kTableReady(true), kTableWrite.Mask() | kTableAcknowledge.Mask());
    shadow.Set(kTableAcknowledge(true));
}

}  // namespace

bool HalJpeSetQTable(Shadow& shadow, const QuantTables& tables) {
    shadow.Set(kTablesInUse(false));
    for (u32 index = 0; index < kEntries; ++index) {
        if (shadow.Commands() != nullptr) {
            QueueEntry(shadow, index, EntryOf(tables, index));
        } else if (!WriteEntry(shadow, index, EntryOf(tables, index))) {
            shadow.Set(kTablesInUse(true));
            return false;
        }
    }
    shadow.Set(kTableOptions(0));
    shadow.Set(kTablesInUse(true));
    return true;
}

}  // namespace vemo::jpe::hal
