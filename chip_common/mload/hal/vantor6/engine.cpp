/*
 * Drives the MLOAD engine through one register path, which writes by the CPU at once or records
 * into a command queue. ISP_MLoadApply enables the engine, describes and triggers the dirty tables
 * in ascending SRAM order, and finally marks the last load; the wait functions then follow the
 * busy or the done bit. MLoadRead goes by the CPU alone and shares the enable and write-mode bits
 * with loading, so it must not run in the middle of an apply.
 */
#include "mload/hal/engine.h"

#include "base/math.h"
#include "base/time.h"
#include "isp/hal/vantor6/banks.h"

namespace vemo::mload {
namespace {

enum class EntryWidth { TwoBytes, FourBytes, EightBytes };

constexpr Field<> kLoadSram{Reg::AtOffset(0x00), Bits{0, 4}};
constexpr Field<> kReadSram{Reg::AtOffset(0x00), Bits{8, 12}};
constexpr Field<> kLastEntry{Reg::AtOffset(0x02)};
constexpr Field<> kFirstEntry{Reg::AtOffset(0x04)};
constexpr WideField kAddress{Reg::AtOffset(0x06)};
constexpr Field<> kReadIndex{Reg::AtOffset(0x0A)};
constexpr Reg kReadData = Reg::AtOffset(0x0C);
constexpr Flag kLoad{Reg::AtOffset(0x12), Bit(0)};
constexpr Flag kLastLoad{Reg::AtOffset(0x12), Bit(1)};
constexpr Flag kRead{Reg::AtOffset(0x12), Bit(2)};
constexpr Flag kBusy{Reg::AtOffset(0x14), Bit(1)};
constexpr Field<EntryWidth> kWidth{Reg::AtOffset(0x16), Bits{0, 1}};
constexpr Flag kWriteMode{Reg::AtOffset(0x16), Bit(8)};
constexpr Flag kEnable{Reg::AtOffset(0x16), Bit(9)};
constexpr Flag kUnmarked{Reg::AtOffset(0x16), Bit(12)};
constexpr Field<> kMiu{Reg::AtOffset(0x16), Bits{13, 14}};
constexpr Flag kRuns{Reg::AtOffset(0x16), Bit(15)};

// The engine's bit in the ISP's fourth interrupt group.
constexpr Flag kDoneMasked{Reg::AtOffset(0x68), Bit(0)};
constexpr Flag kDoneClear{Reg::AtOffset(0x6C), Bit(0)};
constexpr Flag kDone{Reg::AtOffset(0x6E), Bit(0)};

constexpr u32 kAddressUnitBytes = 16;
constexpr u32 kFirstLoadedSram = 2;

// A command queue is faster than the engine, so these writes are repeated to give it time.
constexpr u32 kResetWrites = 3;
constexpr u32 kWritesAfterLoad = 32;
constexpr u32 kReadTriggers = 2;

constexpr u32 kStartDelayNs = 5000;
constexpr u32 kPollPauseNs = 1000;
constexpr u32 kQueuePollTimeout = 1000;

// The mask goes along with the value, so one field can change without its register being read
// first, which a queue could not do.
void MloadRegW(IspCmdqIF* cmdq, u32 address, u16 value, u16 mask) {
    if (cmdq != nullptr) {
        cmdq->RegWM(cmdq, address, value, mask);
    } else {
        CpuAccess::Write(address, value, mask);
    }
}

// What a queue has yet to write cannot be read.
u16 MloadRegR(IspCmdqIF* cmdq, u32 address) {
    return cmdq != nullptr ? 0 : CpuAccess::Read(address);
}

struct Access {
    u16 Read(u32 address) const { return MloadRegR(cmdq, address); }
    void Write(u32 address, u16 value, u16 mask) const { MloadRegW(cmdq, address, value, mask); }

    IspCmdqIF* cmdq;
};
using Registers = BasicBank<Access>;

Registers Engine(IspCmdqIF* cmdq) {
    return isp::kCpuBanks.mload.Through(Access{cmdq});
}

// The 0 says that the poll was handed to the queue, not that the bit was seen with its value.
s32 MloadPollRegBit(IspCmdqIF* cmdq, Bank bank, Setting awaited) {
    if (cmdq == nullptr || cmdq->PollWait == nullptr) {
        return -1;
    }
    cmdq->PollWait(cmdq, bank.Address(awaited.reg), awaited.value, awaited.mask, kQueuePollTimeout);
    return 0;
}

// The CPU rounds up to whole microseconds, so it never waits for less than was asked. A queue
// without CmdDelay goes on with no delay.
void MloadDelayNs(IspCmdqIF* cmdq, u32 nanoseconds) {
    if (cmdq == nullptr) {
        CamOsUsDelay(DivRoundUp(nanoseconds, kNsPerUs));
    } else if (cmdq->CmdDelay != nullptr) {
        cmdq->CmdDelay(cmdq, nanoseconds);
    }
}

void Repeat(Registers engine, Setting setting, u32 times) {
    for (u32 n = 0; n < times; ++n) {
        engine.Set(setting);
    }
}

// Three words take four in memory.
void SetWidth(Registers engine, u32 entryBytes) {
    // Any other width leaves the field as it was last set.
    if (entryBytes == 2) {
        engine.Set(kWidth, EntryWidth::TwoBytes);
    } else if (entryBytes == 4) {
        engine.Set(kWidth, EntryWidth::FourBytes);
    } else if (entryBytes == 6 || entryBytes == 8) {
        engine.Set(kWidth, EntryWidth::EightBytes);
    }
}

// The id must have a table, since Entries() divides by the entry size, which is 0 in an empty one.
// ISP_MLoadTableSet marks no other ids as dirty.
void Load(Registers engine, u32 sramId, BusAddr buffer) {
    const Table table = TableOf(sramId);
    SetWidth(engine, table.entryBytes);
    engine.Set(kWriteMode, true);
    engine.Set(kLoadSram, sramId);
    // The register counts in units of 16 bytes: byte address 0x1230 is written as 0x123. The
    // division drops the low four bits, so buffer and offset together must be a multiple of 16.
    engine.Set(kAddress, Raw(buffer + table.offset) / kAddressUnitBytes);
    // The last entry is inclusive: 512 bytes in entries of 4 make 128 entries, and the register
    // gets 127.
    engine.Set(kLastEntry, table.Entries() - 1);
    engine.Set(kFirstEntry, 0);
    engine.Set(kLoad, true);
    // The first of these writes drops the trigger; the others change nothing and only take up
    // time.
    Repeat(engine, kLoad(false), kWritesAfterLoad);
}

}  // namespace

s32 ISP_MLoadApply(IspCmdqIF* cmdq, IspMloadCfg& config) {
    const Registers engine = Engine(cmdq);
    engine.Set(kEnable, true);
    // The bit goes low before it goes high, so the engine gets a full change even when an earlier
    // apply left it set.
    Repeat(engine, kRuns(false), kResetWrites);
    engine.Set(kRuns, true);
    engine.Set(kUnmarked, !config.marked);
    engine.Set(kMiu, 0);

    bool loaded = false;
    // Ids 0 and 1 are not loaded here; their marks stay until the configuration is refreshed.
    for (u32 sramId = kFirstLoadedSram; sramId < kMloadSramIds; ++sramId) {
        // The mark is used up here, so a second apply without new tables answers -1.
        if (std::exchange(config.dirty[sramId], false)) {
            Load(engine, sramId, config.bus);
            loaded = true;
        }
    }
    if (!loaded) {
        return -1;
    }
    engine.Set(kEnable, true);
    engine.Set(kLastLoad, true);
    return 0;
}

// The caller keeps `index` below the table's entry count; only the id is checked.
s32 MLoadRead(u32 entryBytes, u32 sramId, u32 index, Entry& entry) {
    if (!TableOf(sramId)) {
        return -1;
    }
    const Registers engine = Engine(nullptr);
    // Both bits lie in one register, so a single write clears them, and the engine is off while
    // the SRAM, width and index are chosen.
    engine.Set(kEnable(false) | kWriteMode(false));
    engine.Set(kReadSram, sramId);
    SetWidth(engine, entryBytes);
    engine.Set(kReadIndex, index);
    engine.Set(kEnable, true);
    Repeat(engine, kRead(true), kReadTriggers);
    // Three words are read whatever the width, so only the first entryBytes / 2 belong to the
    // entry: two for an entry of 4 bytes.
    for (u32 word = 0; word < entry.size(); ++word) {
        entry[word] = engine.Read(kReadData.Next(word));
    }
    engine.Set(kWriteMode, true);
    return 0;
}

s32 ISP_WaitMloadIdle(IspCmdqIF* cmdq, u32 polls) {
    // The delay comes before the first look at the busy bit, which gives a load that was just
    // triggered 5 microseconds to raise it.
    MloadDelayNs(cmdq, kStartDelayNs);
    // `polls` plays no part on a queue, which uses kQueuePollTimeout instead.
    if (cmdq != nullptr) {
        return MloadPollRegBit(cmdq, isp::kCpuBanks.mload, kBusy(false));
    }
    const auto idle = [] { return !Engine(nullptr).Get(kBusy); };
    return Retry(polls, idle, [] { MloadDelayNs(nullptr, kPollPauseNs); }) ? 0 : -1;
}

s32 ISP_WaitMloadIntrDone(IspCmdqIF* cmdq, u32 polls) {
    if (cmdq == nullptr) {
        // The outcome can be dropped, because the poll below answers -1 for a null queue however
        // this wait ended.
        ISP_WaitMloadIdle(cmdq, polls);
    }
    return MloadPollRegBit(cmdq, isp::kCpuBanks.isp0_cfg, kDone(true));
}

s32 ISP_EnableMloadIntr(IspCmdqIF* cmdq, bool enable) {
    const Registers top = isp::kCpuBanks.isp0_cfg.Through(Access{cmdq});
    // The bit masks the interrupt, so enabling writes 0. The clear pulse follows in both cases, so
    // that a done state from an earlier load does not meet the next wait.
    top.Set(kDoneMasked, !enable);
    top.Pulse(kDoneClear);
    return 0;
}

}  // namespace vemo::mload
