// Dumps of the engine's registers and tables.
#include "base/time.h"
#include "jpd/hal/aids.h"
#include "jpd/hal/vantor6/registers.h"

namespace vemo::jpd {
namespace {

constexpr u32 kRegistersPerBank = 128;
constexpr u32 kRegistersPerRow = 8;
constexpr u32 kCrcResultCount = 4;
constexpr u32 kTableReadTries = 1000;

struct InnerTable {
    char letter;
    u8 select;
    u32 entries;
};

void DumpBank(u32 address) {
    const Bank bank = Bank::AtAddress(address);
    CamOsPrintf("======== bank 0x%04x ========\n", address >> 8);
    for (u32 first = 0; first < kRegistersPerBank; first += kRegistersPerRow) {
        const auto at = [&](u32 index) { return bank.Read(Reg::AtIndex(first + index)); };
        CamOsPrintf("%02x | %04x %04x %04x %04x %04x %04x %04x %04x\n", first, at(0), at(1), at(2), at(3), at(4), at(5),
                    at(6), at(7));
    }
}

void HAL_NJPD_Debug(const Engine& engine) {
    const Bank bank = Bank::AtAddress(engine.bank);
    const u32 number = engine.id + 1;
    CamOsPrintf("BK_NJPD%u_DEBUG_BUS[H:L] = [0x%02x][0x%04x:0x%04x]\n", number, bank.Read(kDebugBus.Next(2)),
                bank.Read(kDebugBus.Next()), bank.Read(kDebugBus));
    for (const Reg memoryUnit : kMemoryUnitBanks) {
        DumpBank(ChipRegistersOf(engine).Address(memoryUnit));
    }
    DumpBank(engine.bank);
    for (u32 index = 0; index < kCrcResultCount; ++index) {
        CamOsPrintf("read BK_NJPD%u_MARB_CRC_RESULT_%u: 0x%04x\n", number, index, bank.Read(kCrcResults.Next(index)));
    }
    for (const u32 index : {0, 1, 2}) {
        CamOsPrintf("read BK_NJPD%u_GLOBAL_SETTING0%u: 0x%04x\n", number, index,
                    bank.Read(BK_NJPD_GLOBAL_SETTING00.Next(index)));
    }
    CamOsPrintf("read BK_NJPD%u_MIU_READ_STATUS = 0x%04x\n", number, bank.Read(kReadControl));
    CamOsPrintf("read BK_NJPD%u_MIU_READ_POINTER_ADDR_L: 0x%04x\n", number, bank.Get(kReadPointer.Low()));
    CamOsPrintf("read BK_NJPD%u_MIU_READ_POINTER_ADDR_H: 0x%04x\n", number, bank.Get(kReadPointer.High()));
}

bool ReadTable(const Engine& engine, InnerTable table, const char* caller) {
    const auto registers = RegistersOf(engine, caller);
    const bool prints = gEngineTraces.Has(kTraceBuffers);
    VEMO_LOG_IF(prints, "\n%s(), read %c table start================\n", caller, table.letter);
    for (u32 entry = 0; entry < table.entries; ++entry) {
        registers.Set(kTableEntry(entry) | kTableSelect(table.select));
        registers.Write(kControl, kReadTableEntry);
        const auto isReady = [&] { return registers.Get(kTableEntryReady); };
        if (!Retry(kTableReadTries, isReady, [] { CamOsUsDelay(1); })) {
            return false;
        }
        const u32 data = registers.Get(kTableData);
        VEMO_LOG_IF(prints, "%02x %02x %02x %02x %s", data & 0xFF, data >> 8 & 0xFF, data >> 16 & 0xFF, data >> 24,
                    entry % 2 == 1 ? "\n" : "");
    }
    VEMO_LOG_IF(prints, "%s(), read %c table end  ================\n", caller, table.letter);
    return true;
}

}  // namespace

void PrintReadOffsets(const Engine& engine) {
    const auto registers = RegistersOf(engine);
    const auto units = [&](WideField from, WideField to) {
        return (registers.Get(to) - registers.Get(from)) / 16 % 16;
    };
    CamOsPrintf("[offset: MRC0: MRC1]=[%d, %d, %d]\n", units(kFirstHalfStart, kReadStart),
                units(kFirstHalfStart, kFirstHalfEnd), units(kSecondHalfStart, kSecondHalfEnd));
}

void KDrv_NJPD_Debug(const Engine& engine) {
    HAL_NJPD_Debug(engine);
    PrintReadOffsets(engine);
}

bool KDrv_NJPD_TableRead(const Engine& engine) {
    const auto registers = RegistersOf(engine);
    const InnerTable tables[] = {
        {'h', 0x10, kLowByte.Get(registers.Read(kSymbolTableSize))},
        {'g', 0x12, (engine.threeHuffmanSets ? 6 : 4) * jpeg::kLongestCode},
        {'q', 0x14, jpeg::kBlockSize},
    };
    const u16 access = registers.Read(kTableAccess);
    registers.Set(kEngineOwnsTables, false);
    bool answered = true;
    for (const InnerTable& table : tables) {
        answered = answered && ReadTable(engine, table, __func__);
    }
    registers.Set(kEngineOwnsTables, true);
    registers.Write(kTableAccess, access);
    return answered;
}

}  // namespace vemo::jpd
