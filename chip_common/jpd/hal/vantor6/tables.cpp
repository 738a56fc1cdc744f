// The three tables in the engine's own format. Every entry has four bytes; in two of them, one for each component.
#include <platform/memory.h>

#include <cstring>

#include "jpd/hal/vantor6/registers.h"

namespace vemo::jpd {
namespace {

using namespace jpeg;

constexpr u32 kEntryBytes = 4;
constexpr u32 kGroupTableOffset = 0;
constexpr u32 kGroupTableBytes = 6 * kLongestCode * kEntryBytes;
constexpr u32 kSymbolTableOffset = 1024;
constexpr u32 kQuantiserTableOffset = 2048;

constexpr size_t kMostDcSymbols = 12;
constexpr size_t kMostAcSymbols = 162;

enum Column : u32 { kLuma, kChroma, kSecondChroma, kColumnCount };
constexpr const char* kColumnNames[] = {"Luma", "Chroma", "Chroma2"};

struct [[gnu::packed]] GroupEntry {
    u8 firstSymbol;
    u16 firstCode;
    u8 used;
};
VEMO_ASSERT_SIZE(GroupEntry, kEntryBytes);

std::span<const u8> SymbolsOf(const HuffmanTable* table, size_t most) {
    return table != nullptr ? table->Symbols().first(std::min(table->Symbols().size(), most)) : std::span<const u8>();
}

u8* WriteGroup(u8* to, const HuffmanTable* table, size_t firstRow) {
    for (u32 length = 1; length <= kLongestCode; ++length, to += kEntryBytes) {
        const HuffmanTable::Group group = table != nullptr ? table->GroupOfLength(length) : HuffmanTable::Group{};
        const GroupEntry entry{static_cast<u8>(firstRow + group.firstSymbol), group.firstCode, group.count != 0};
        std::memcpy(to, &entry, sizeof entry);
    }
    return to;
}

void TraceSymbols(const char* kind, u32 column, std::span<const u8> symbols, std::initializer_list<u32> samples) {
    for (const u32 index : samples) {
        VEMO_LOG_IF(index < symbols.size(), "%s%s i=%d, Symidx =%d \n", kind, kColumnNames[column], index,
                    symbols[index]);
    }
}

// A column lists the DC symbols and then the AC symbols. Answers its length.
u32 WriteSymbolColumn(u8* table, u32 column, const ComponentTables& tables) {
    const std::span<const u8> dc = SymbolsOf(tables.dc, kMostDcSymbols);
    const std::span<const u8> ac = SymbolsOf(tables.ac, kMostAcSymbols);
    u32 rows = 0;
    for (const std::span<const u8> symbols : {dc, ac}) {
        for (const u8 symbol : symbols) {
            table[rows++ * kEntryBytes + column] = symbol;
        }
    }
    if (gEngineTraces.Has(kTraceBuffers)) {
        TraceSymbols("Dc", column, dc, {0, 5, 11});
        TraceSymbols("Ac", column, ac, {0, 50, 100});
    }
    return rows;
}

using Publisher = void (*)(const Engine&, BusAddr);

void Publish(const Engine& engine, u32 offset, u32 bytes, void (*reload)(const Engine&), Publisher setStart) {
    CamOsMemFlush(engine.tables.bytes + offset, bytes);
    reload(engine);
    setStart(engine, engine.tables.address + offset);
}

void KDrv_NJPD_SetDifferentQTable(const Engine& engine, bool on) {
    RegistersOf(engine).Set(kThreeQuantisationTables, on);
}

}  // namespace

void KDrv_NJPD_HTable_Reload_Enable(const Engine& engine) {
    RegistersOf(engine).Set(kReloadSymbols, true);
}

void KDrv_NJPD_GTable_Reload_Enable(const Engine& engine) {
    RegistersOf(engine).Set(kReloadGroups, true);
}

void KDrv_NJPD_QTable_Reload_Enable(const Engine& engine) {
    RegistersOf(engine).Set(kReloadQuantisers, true);
}

void KDrv_NJPD_SetHTableStartAddr(const Engine& engine, BusAddr address) {
    RegistersOf(engine).Set(kSymbolTableStart, Raw(address));
}

void KDrv_NJPD_SetGTableStartAddr(const Engine& engine, BusAddr address) {
    RegistersOf(engine).Set(kGroupTableStart, Raw(address));
}

void KDrv_NJPD_SetQTableStartAddr(const Engine& engine, BusAddr address) {
    RegistersOf(engine).Set(kQuantiserTableStart, Raw(address));
}

void KDrv_NJPD_SetDifferentHTable(Engine& engine, bool on) {
    engine.threeHuffmanSets = on;
    RegistersOf(engine).Set(kThreeHuffmanSets, on);
}

void KDrv_NJPD_GTable_Rst(const Engine& engine) {
    RegistersOf(engine).Set(kGroupTableOutOfReset, false);
    RegistersOf(engine).Set(kGroupTableOutOfReset, true);
}

void KDrv_NJPD_WriteGrpinf(const Engine& engine, const PictureTables& tables) {
    u8* next = engine.tables.bytes + kGroupTableOffset;
    for (const ComponentTables& component : std::span(tables).first(engine.threeHuffmanSets ? 3 : 2)) {
        next = WriteGroup(next, component.dc, 0);
        next = WriteGroup(next, component.ac, SymbolsOf(component.dc, kMostDcSymbols).size());
    }
    Publish(engine, kGroupTableOffset, kGroupTableBytes, KDrv_NJPD_GTable_Reload_Enable, KDrv_NJPD_SetGTableStartAddr);
}

void KDrv_NJPD_WriteSymidx(const Engine& engine, const PictureTables& tables) {
    u32 rows = 0;
    for (u32 column = 0; column < kColumnCount; ++column) {
        const u32 source = column == kSecondChroma && !engine.threeHuffmanSets ? u32{kChroma} : column;
        rows = std::max(rows, WriteSymbolColumn(engine.tables.bytes + kSymbolTableOffset, column, tables[source]));
    }
    // The engine takes only sizes that have bit 1 set.
    const u32 size = rows % 4 < 2 ? rows / 4 * 4 + 2 : rows;
    Publish(engine, kSymbolTableOffset, size * kEntryBytes, KDrv_NJPD_HTable_Reload_Enable,
            KDrv_NJPD_SetHTableStartAddr);
    RegistersOf(engine).Write(kSymbolTableSize, size);
}

// Column by column, where the stream has its zig-zag order.
void KDrv_NJPD_WriteIQTbl(const Engine& engine, const PictureTables& tables) {
    u8* table = engine.tables.bytes + kQuantiserTableOffset;
    for (u32 component = 0; component < kColumnCount; ++component) {
        const QuantisationTable* own = tables[component].quantisation;
        const BlockOfBytes& standard = component == kLuma ? kLumaQuantisers : kChromaQuantisers;
        for (u32 place = 0; place < kBlockSize; ++place) {
            const u32 position = kZigZag[place];
            const u32 entry = position % kBlockSide * kBlockSide + position / kBlockSide;
            table[entry * kEntryBytes + component] =
                own != nullptr ? static_cast<u8>(own->values[place]) : standard[position];
        }
    }
    if (tables[kChroma].quantisation != tables[kSecondChroma].quantisation) {
        KDrv_NJPD_SetDifferentQTable(engine, true);
    }
    Publish(engine, kQuantiserTableOffset, kBlockSize * kEntryBytes, KDrv_NJPD_QTable_Reload_Enable,
            KDrv_NJPD_SetQTableStartAddr);
}

void KDrv_NJPD_TableLoadingStart(const Engine& engine) {
    VEMO_LOG_IF(gEngineTraces.Has(kTraceBuffers), "%s().....\n", __func__);
    RegistersOf(engine).Write(kControl, kLoadTables);
}

}  // namespace vemo::jpd
