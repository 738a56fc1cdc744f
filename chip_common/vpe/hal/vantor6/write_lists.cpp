// Where a register write waits: an instance's shadow, an SRAM table or the direct list.
#include "vpe/hal/log.h"
#include "vpe/hal/vantor6/access.h"

namespace vemo::vpe {
namespace {

// Decides where a register write goes. In buffered mode it is listed, either in a shadow, where
// writes to one scaler register are merged, or in the direct list or an SRAM table, where each is
// appended as it came. In any other mode, or while no default buffers are set, the CPU writes it
// at once. The mode, the default buffers and the search position are global, not kept for each
// instance.
constexpr const char* kLogTag = "HAL_SCL_UTI";

constinit AccessMode gAccessMode = AccessMode::Cpu;
constinit DefaultBuffers* gDefaults = nullptr;
// Registers are programmed in much the same order every time, so a search starts where the last one ended.
constinit u32 gLastHit = 0;

bool IsBuffered() {
    return gAccessMode == AccessMode::Buffered && gDefaults != nullptr;
}

// kBankCount for a bank that is not the scaler's.
u32 _HalUtilityGetBankType(u32 address) {
    // A bank below kFirstBank wraps round to a huge unsigned number, so the minimum catches it
    // just like one that is too high.
    return std::min((address >> 8) - kFirstBank, kBankCount);
}

CmdqMaskedWrite* _HalUtilityGetCmdqBufferIdx(std::span<CmdqMaskedWrite> writes, u32 address) {
    // With 5 entries and a last hit at 3, the order is 3, 4, 0, 1, 2. The last hit may come from
    // another, longer shadow and lie past the end; the search then begins at 0. A poor start costs
    // probes but does not change the result.
    u32 index = gLastHit;
    for (u32 probes = 1; probes <= writes.size(); ++probes, ++index) {
        if (index >= writes.size()) {
            index = 0;
        }
        if (writes[index].address == address) {
            SCL_TRACE_IF(gbDbgMessageLv.utility & kTraceMerging, "FindCnt [%u] FindIdx [%u]", probes, index);
            gLastHit = index;
            return &writes[index];
        }
    }
    return nullptr;
}

void AppendToShadow(InquireBuffer& shadow, CmdqMaskedWrite write) {
    // The write is not kept in this case; HalUtilityFilpRegFire asks the shadow about overflow
    // before it replays anything.
    if (!shadow.Append(write)) {
        SCL_ERROR("InquireBuf Full");
    }
}

void _HalUtilityWrite2ByteInquireBuffer(InquireBuffer& shadow, CmdqMaskedWrite write) {
    const bool traced = (gbDbgMessageLv.utility & kTraceMerging) != 0;
    CmdqMaskedWrite* entry = _HalUtilityGetCmdqBufferIdx(shadow.Writes(), write.address);
    const bool isNew = entry == nullptr;
    SCL_TRACE_IF(traced, "Real Reg [%x] Val [%hx] Msk [%hx] Idx [%hx] new [%hhx]", write.address, write.value,
                 write.mask, isNew ? shadow.size() : gLastHit, isNew);
    if (isNew) {
        SCL_TRACE_IF(traced, "Not exist inquire1 : Cnt [%u] Reg [%x] Val [%hx] Msk [%hx]", shadow.size(), write.address,
                     write.value, write.mask);
        AppendToShadow(shadow, write);
        return;
    }
    // An entry of 0x0012 under mask 0x00FF that meets 0x3400 under 0xFF00 becomes 0x3412 under
    // 0xFFFF. It keeps its place in the list, so the replay follows the order of first writes, not
    // of last ones.
    entry->value = Merge(entry->value, write.value, write.mask);
    entry->mask |= write.mask;
    SCL_TRACE_IF(traced, "Exist inquire : Cnt [%hu] Reg [%x] Val [%hx] Msk [%hx]", shadow.size(), entry->address,
                 entry->value, entry->mask);
}

// Another block's register may have side effects, so each write to one keeps its own entry.
void _HalUtilityWrite2ByteInquireBufferWithoutRegBuf(InquireBuffer& shadow, CmdqMaskedWrite write) {
    SCL_TRACE_IF(gbDbgMessageLv.utility & kTraceExceptions, "Exception add : Real Reg [%x] Val [%hx] Msk [%hx]",
                 write.address, write.value, write.mask);
    SCL_TRACE_IF(gbDbgMessageLv.utility & kTraceMerging, "Exception add : Cnt [%u] Reg [%x] Val [%hx] Msk [%hx]",
                 shadow.size(), write.address, write.value, write.mask);
    AppendToShadow(shadow, write);
}

void _HalUtilityWrite2ByteRegBuffer(InquireBuffer& shadow, CmdqMaskedWrite write) {
    const u32 type = _HalUtilityGetBankType(write.address);
    if (type < kBankCount) {
        _HalUtilityWrite2ByteInquireBuffer(shadow, write);
        return;
    }
    // Despite the message, the write is still appended below.
    SCL_ERROR("W2Byte Fail : Type [%d] MaxType [%u] Reg [%x] Val [%hx] Mask [%hx]", type, kBankCount, write.address,
              write.value, write.mask);
    _HalUtilityWrite2ByteInquireBufferWithoutRegBuf(shadow, write);
}

}  // namespace

AccessMode DrvSclOsGetAccessRegMode() {
    return gAccessMode;
}

void DrvSclOsSetAccessRegMode(AccessMode mode) {
    // Writes already listed stay in their lists; the replay of the shadow reads the mode again to
    // choose between queue and CPU.
    gAccessMode = mode;
}

// Keeps only the address, so the buffers must live until HalUtilityDeInit.
void HalUtilityInit(DefaultBuffers& buffers) {
    gDefaults = &buffers;
}

void HalUtilityDeInit() {
    gDefaults = nullptr;
}

DefaultBuffers* TheDefaultBuffers() {
    return gDefaults;
}

void HalUtilityW2BYTEMSK(u32 address, u16 value, u16 mask, SclHalCtx* ctx) {
    if (!IsBuffered()) {
        CpuAccess::Write(address, value, mask);
        return;
    }
    // Without a context the write goes to the shadow of the default buffers. The value is masked,
    // so a new entry holds no stray bits outside its mask.
    _HalUtilityWrite2ByteRegBuffer(ctx != nullptr ? ctx->inquire : gDefaults->inquire,
                                   {address, static_cast<u16>(value & mask), mask});
}

// Entries are not merged, so a register may be written several times in one list and the order is
// kept.
void HalUtilityW2BYTEMSKDirectCmdq(u32 address, u16 value, u16 mask) {
    if (!IsBuffered()) {
        CpuAccess::Write(address, value, mask);
    } else if (!gDefaults->direct.Append({address, value, mask})) {
        SCL_ERROR("Cnt [%d] over max [%d] ", gDefaults->direct.size(), DirectCmdqBuffer::capacity());
    }
}

// The table number matters only in buffered mode, where one out of range drops the write without a
// message.
void HalUtilityW2BYTETbl(u32 address, u16 value, u16 mask, u32 table) {
    if (!IsBuffered()) {
        CpuAccess::Write(address, value, mask);
    } else if (table < kSramTables && !gDefaults->sramTables[table].Append({address, value, mask})) {
        SCL_ERROR("SramTblBuf Full");
    }
}

std::span<const CmdqMaskedWrite> HalUtilityPrepareSRAMTbl(u32 port, u32 table) {
    if (table >= kSramTables) {
        return {};
    }
    const u32 offset = HvspBank(port).Address() - HvspBank(0).Address();
    // Table 0 serves as the working copy, so a table stored under another number keeps its
    // addresses and can be moved to another port later. The span returned points into table 0 and
    // is overwritten by the next call. The default buffers must be set.
    SramTableBuffer& scratch = gDefaults->sramTables[0];
    scratch = gDefaults->sramTables[table];
    for (CmdqMaskedWrite& write : scratch.Writes()) {
        write.address += offset;
    }
    return scratch.Writes();
}

}  // namespace vemo::vpe
