// The command bus of a panel that has its own frame memory.
#include "pnl/hal/log.h"
#include "pnl/hal/sequences.h"
#include "pnl/hal/vantor6/writers.h"

namespace vemo::pnl {
namespace {

constexpr Writer kAutoCommandsOn{0x115400, Bit(6)};
constexpr Writer kOutputType{0x115420, Bits{0, 1}};
constexpr Writer kBusOn{0x115474, Bit(1)};
constexpr Writer kFrameTransferOn{0x115478, Bit(1)};
constexpr Writer kBusWidth{0x1154A0, Bits{0, 1}};
constexpr Writer kPhase{0x1154A0, Bit(4)};
constexpr Writer kRisingEdge{0x1154A0, Bit(5)};
constexpr Writer kSystemType{0x1154A0, Bit(6)};
constexpr Writer kControllerOn{0x1154A2, Bit(0)};
constexpr Writer kRsHighForIndex{0x1154A2, Bit(3)};
constexpr Writer kBusConfig{0x1154A4};
// One bit of the register that kBusConfig writes, so it has to be set after that.
constexpr Writer kPads666OnNarrowBus{0x1154A4, Bit(4)};
constexpr Writer kRsLeadCsCycles{0x1154B0, kLowByte};
constexpr Writer kCsLeadRwCycles{0x1154B4, kLowByte};
constexpr Writer kRwCycles{0x1154B8, kLowByte};
constexpr Writer HalPnlSetMCUIdxCmdTotalNum{0x1154BC};

// Seven slots hold the automatic table. Before that, the first two carry the words that are sent one by one.
constexpr u32 kSlotCount = 7;
// Three bits count from 0 to 7, just enough for the seven slots.
constexpr Bits kSlotCountBits{0, 2};
constexpr Reg kFirstSlot = Reg::AtOffset(0x115480);
constexpr Reg kSlotIsCommand = Reg::AtOffset(0x11549C);

constexpr u32 kIndexSlot = 0;
constexpr u32 kCommandSlot = 1;
// One bit for each slot, set when the slot's word is a command; this sets the bits of slots 0 and
// 1 together.
constexpr Setting kBothSlotsAreCommands{kSlotIsCommand, 0b11, 0b11};
constexpr u32 kCommandFlag = 1;  // of a table's entry

// The bits that send one kind of word.
struct WordPath {
    // The done flag is read from one register and acknowledged through another, at the same bit.
    Writer fire;
    Writer enable;
    Flag done;
    Writer acknowledge;
};
constexpr WordPath kIndexPath{
    .fire{0x115400, Bit(2)},
    .enable{0x115410, Bit(1)},
    .done{Reg::AtOffset(0x115416), Bit(1)},
    .acknowledge{0x11541A, Bit(1)},
};
constexpr WordPath kCommandPath{
    .fire{0x115400, Bit(4)},
    .enable{0x115410, Bit(2)},
    .done{Reg::AtOffset(0x115416), Bit(2)},
    .acknowledge{0x11541A, Bit(2)},
};

// The first three values are both what kBusWidth is given and the index into kPadsOfWidth, so
// their order matters. kUnsupportedBus has no pads and must be tested for before indexing.
enum BusWidth : u8 { kBus8, kBus16, kBus18, kUnsupportedBus };
constexpr Writer kPadsOfWidth[] = {{0x103CF0, Bits{0, 1}}, {0x103CF0, Bits{2, 3}}, {0x103CF0, Bits{4, 5}}};

struct BusConfig {
    const char* name;
    BusWidth width;
};

constexpr u32 kRgb666OnNarrowBus = 6;
// An entry's position is the configuration number that callers pass and kBusConfig receives, so
// entries must not be reordered. The last one also names numbers beyond the table.
constexpr BusConfig kBusConfigs[] = {
    {"MCU_RGB565_BUS16_CFG", kBus16},
    {"MCU_RGB444_BUS16_CFG", kBus16},
    {"MCU_RGB666_BUS16_CFG", kBus16},
    {"MCU_RGB888_BUS8_CFG", kBus8},
    {"MCU_RGB332_BUS8_CFG", kBus8},
    {"MCU_RGB444_BUS8_CFG", kBus8},
    {"MCU_RGB666_BUS8_CFG", kBus8},
    {"MCU_RGB565_BUS8_CFG", kBus8},
    {"MCU_RGB666_BUS18_CFG", kBus18},
    {"MCU_RGB666_BUS18_9_9_CFG", kBus18},
    {"MCU_RGB666_BUS18_2_16_CFG", kBus18},
    {"MCU_RGB666_BUS18_16_2_CFG", kBus18},
    {"MCU_RGB24_BUS18_16_8_CFG", kBus18},
    {"MCU_RGB24_BUS18_8_16_CFG", kBus18},
    {"MCU_RGB18_BUS8_2_8_8_CFG", kBus8},
    {"MCU_RGB666_BUS8_2_7_CFG", kBus8},
    {"MCU_RGB444_B12_EXT_B16_CFG", kUnsupportedBus},
    {"MCU_RGB444_B15_4_CFG", kUnsupportedBus},
    {"MCU_RGBB9_9_17_CFG", kUnsupportedBus},
    {"MCU_CFG_NOT_SUPPORT", kUnsupportedBus},
};

// A table of the caller's, as pairs of a value and a flag.
class WordTable {
public:
    // A null pointer makes an empty table whatever the count says.
    WordTable(const u32* words, u32 count) : _words(words, words != nullptr ? count : 0) {}

    size_t Words() const { return _words.size(); }
    // An odd word at the end has no flag and is not counted as an entry, though Words still
    // includes it.
    u32 Entries() const { return static_cast<u32>(_words.size() / 2); }
    u32 Value(u32 entry) const { return _words[2 * entry]; }
    u32 FlagOf(u32 entry) const { return _words[2 * entry + 1]; }

private:
    std::span<const u32> _words;
};

void FillSlot(u32 slot, u32 value) {
    // Each slot holds a value two registers wide, hence the step of two. Seven of them fill
    // 0x115480 up to 0x11549C, where kSlotIsCommand begins.
    kChip.Set(WideField{kFirstSlot.Next(2 * slot)}, value);
}

void HalPnlMcuCtl() {
    HalPnlSetLcdDisp1Used(true);
    kOutputType(0);
    kControllerOn(true);
    kFrameTransferOn(true);
}

void HalPnlSetMcuType(u32 type) {
    static constexpr const char* kNames[] = {"68_SYS", "80_SYS"};
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d,  MCU system is %s\n", NameOf(kNames, type));
    // An unknown type leaves the register as it was.
    if (type < std::size(kNames)) {
        kSystemType(type);
    }
}

void HalPnlMcuSetBus(u32 config) {
    kBusOn(true);
    // An unsupported configuration is logged and keeps the old bus width, but its number is still
    // written below.
    if (config < std::size(kBusConfigs) && kBusConfigs[config].width == kUnsupportedBus) {
        PNL_ERROR("[HALPNL]%s %d, %d not supported mcu bus config \n", config);
    } else if (config < std::size(kBusConfigs)) {
        kBusWidth(kBusConfigs[config].width);
    }
    kBusConfig(config);
    kPads666OnNarrowBus(config == kRgb666OnNarrowBus);
}

void HalPnlSetMCUCycleCnt(u8 rsLeadCs, u8 csLeadRw, u8 rw) {
    PNL_TRACE(
        kTraceHal,
        "[HALPNL]%s %d, MCU rs lead cs cycle count is %d, MCU cs lead rw cycle count is %d, MCU rw cycle count is %d\n",
        rsLeadCs, csLeadRw, rw);
    kRsLeadCsCycles(rsLeadCs);
    kCsLeadRwCycles(csLeadRw);
    kRwCycles(rw);
}

// It does not wait for the word to leave.
void _HalPnlMcuSendCmd(const WordPath& path) {
    // Nobody waited for the previous word, so its done flag may still be set. It is acknowledged
    // while the path is disabled, before the next word is fired.
    path.enable(false);
    if (kChip.Get(path.done)) {
        path.acknowledge(true);
    }
    path.fire(true);
    path.enable(true);
}

void __HalPnlSetMcuConfigIDXCmd(u32 flag) {
    kChip.Set(Flag{kSlotIsCommand, Bit(kIndexSlot)}, flag == kCommandFlag);
}

// Only a flag of exactly 1 takes the command slot; any other goes through the index slot. The slot
// is filled and marked before the path fires, because the send uses what the slot holds at that
// time.
void SendWord(u32 value, u32 flag) {
    if (flag == kCommandFlag) {
        FillSlot(kCommandSlot, value);
        kChip.Set(kBothSlotsAreCommands);
        _HalPnlMcuSendCmd(kCommandPath);
    } else {
        FillSlot(kIndexSlot, value);
        __HalPnlSetMcuConfigIDXCmd(kLowByte.Get(flag));
        _HalPnlMcuSendCmd(kIndexPath);
    }
}

// Sends the words one by one until the end mark or the last entry. For a delay the flag is the
// time in milliseconds: a command, a delay with flag 120, another command and the end mark send
// two words with a 120 ms sleep between them.
void HalPnlSetMcuUnifiedInitCmdBuff(WordTable table) {
    u32 entry = 0;
    for (; entry < table.Entries(); ++entry) {
        const u32 value = table.Value(entry);
        const u32 flag = table.FlagOf(entry);
        if (value == VEMO_PNL_MCU_END_OF_TABLE) {
            PNL_TRACE(kTraceHal, "[HALPNL]%s %d, MCU_FLAG_END_OF_TABLE\n");
            break;
        }
        if (value == VEMO_PNL_MCU_DELAY) {
            PNL_TRACE(kTraceHal, "[HALPNL]%s %d, MCU_FLAG_DELAY %u ms\n", flag);
            CamOsMsSleep(flag);
        } else {
            PNL_TRACE(kTraceHal, "[HALPNL]%s %d, u32Cmd: %x %s\n", value, flag == kCommandFlag ? "CMD" : "IDX");
            SendWord(value, flag);
        }
    }
    // The count includes delays but not the end mark, so that example reports 3.
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d, auto cmds is %u\n", entry);
}

void _HalPnlSetMcuAutoConfigIDXCmd(u32 slot, u32 value, bool isCommand) {
    FillSlot(slot, value);
    // Changes this slot's bit alone, so entries marked earlier keep theirs.
    kChip.Set(Flag{kSlotIsCommand, Bit(static_cast<u8>(slot))}, isCommand);
}

void HalPnlSetMcuIDXCmdNum(u32 count) {
    kAutoCommandsOn(true);
    // The count goes in after the slots are filled, and replaces that of an earlier table.
    HalPnlSetMCUIdxCmdTotalNum(kSlotCountBits.Get(count));
}

void HalPnlSetMcuUnifiedAutoCmdBuff(WordTable table) {
    // The limit is 14 words, checked before anything is written, so a table that is too long
    // leaves the slots and the count untouched.
    if (table.Words() > 2 * kSlotCount) {
        PNL_ERROR("[HALPNL]%s %d  pre-send cmds num (%zu) is over max supported number 7.\n", table.Words());
        return;
    }
    for (u32 entry = 0; entry < table.Entries(); ++entry) {
        // Any flag with a non-zero low byte marks a command here, whereas SendWord wants exactly
        // 1. A flag of 2 is thus a command in this table and an index in the other.
        _HalPnlSetMcuAutoConfigIDXCmd(entry, table.Value(entry), kLowByte.Get(table.FlagOf(entry)) != 0);
    }
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d, total cmd num is %d\n", table.Entries());
    HalPnlSetMcuIDXCmdNum(table.Entries());
}

}  // namespace

void HalPnlSetMcuPhase(u8 phase) {
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d, MCU phase = %d\n", phase);
    kPhase(phase != 0);
}

void HalPnlSetMcuPolar(u8 polarity) {
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d, MCU polarity = %d  (0:falling edge, 1: rising edge)\n", polarity);
    kRisingEdge(polarity != 0);
}

void HalPnlSetMcuRsPolarity(u8 polarity) {
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d, Rs Polarity=%d [1:high for idx, low for cmd] [0:high for cmd, low for idx]\n",
              polarity);
    // Only 1 selects high for the index; every other value selects low.
    kRsHighForIndex(polarity == 1);
}

void HalPnlSetMCUPadMux(u32 busConfig, u16 mode) {
    const bool known = busConfig < std::size(kBusConfigs);
    // A number beyond the table borrows the last entry, so the trace has a name and no pads are
    // touched. Only a listed but unsupported configuration logs the error.
    const BusConfig& config = kBusConfigs[known ? busConfig : std::size(kBusConfigs) - 1];
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d, Bus type: %s, mode: %d\n", config.name, mode);
    if (config.width != kUnsupportedBus) {
        kPadsOfWidth[config.width](mode);
    } else if (known) {
        PNL_ERROR("[HALPNL]%s %d, %d not supported mcu bus config. Set MCU padmux failed\n", busConfig);
    }
}

// Sets up the frame size, bus and timing first, because the initialisation words travel over that
// bus. Sleeps if the initialisation table has delays.
void StartMcuPanel(const VemoPnlMcuConfig& config, u8 rsPolarity) {
    HalPnlMcuCtl();
    HalPnlSetLcdRgbVActive(config.u32McuHeight);
    HalPnlSetLcdRgbHActive(config.u32McuWidth);
    // The pixel count must agree with the height and width set just above.
    HalPnlSetLcdRgbFramePixelCnt(config.u32McuHeight * config.u32McuWidth);
    HalPnlSetMcuType(config.enMcuType);
    HalPnlMcuSetBus(config.enMcuBusCfg);
    HalPnlSetMCUCycleCnt(config.u8RsLeadCsCycle, config.u8CsLeadRwCycle, config.u8RwCycle);

    // The output is enabled only while the initialisation words are sent.
    HalPnlSetLcdRgbEn(true);
    HalPnlSetMcuUnifiedInitCmdBuff({config.pu32McuInitCmd, config.u32McuInitCmdNum});
    HalPnlSetLcdRgbEn(false);

    // The sense is turned round: an rsPolarity of 0 passes 1, which makes RS high for the index.
    // The initialisation words have gone out by then, with RS as it was set before.
    HalPnlSetMcuRsPolarity(rsPolarity == 0);
    // Has to come after the initialisation words: they pass through slots 0 and 1 and would
    // overwrite the first two automatic entries.
    HalPnlSetMcuUnifiedAutoCmdBuff({config.pu32McuAutoCmd, config.u32McuAutoCmdNum});
}

}  // namespace vemo::pnl
