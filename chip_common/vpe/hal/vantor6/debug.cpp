// Counters, dumps and the switches that stand for registers.
#include "vpe/hal/debug.h"

#include "base/sync.h"
#include "vpe/hal/log.h"
#include "vpe/hal/switches.h"
#include "vpe/hal/vantor6/access.h"
#include "vpe/hal/vantor6/builders.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "HAL_SCL";

constexpr u32 kRegistersPerBank = 128;
constexpr u32 kRegistersPerLine = 8;

// Keeps this CPU's interrupt handlers from changing a bank while it is copied.
constinit SpinLock gDumpLock;

// Copies the whole bank under the lock and prints afterwards, so the slow printing does not run
// with the lock held.
void _HalUtilityReadBankCpyToBuffer(Bank bank) {
    std::array<u16, kRegistersPerBank> copy;
    {
        const Guard guard(gDumpLock);
        for (u32 index = 0; index < copy.size(); ++index) {
            copy[index] = bank.Read(Reg::AtIndex(index));
        }
    }
    SCL_BARE_TRACE_IF(gbDbgMessageLv.utility & kTraceSetUp, "[SCLUTILITY]%s(%d)::%x, @(%x)\n", __func__, __LINE__,
                      bank.Address(), CpuAddress(bank.Address()));
    // The second value is the address of the copy on the stack, not that of the registers.
    CamOsPrintf(VEMO_EMERG "enType:%x @:%p\n", bank.Address(), copy.data());
    // A line starts with the index of its first register in hex: 0, 8, 10 and so on up to 78.
    for (u32 first = 0; first < copy.size(); first += kRegistersPerLine) {
        const u16* line = &copy[first];
        CamOsPrintf(VEMO_EMERG "addr:%2hx  %04hx %04hx %04hx %04hx %04hx %04hx %04hx %04hx\n", first, line[0], line[1],
                    line[2], line[3], line[4], line[5], line[6], line[7]);
    }
}

// Ports that are not outputs have no histogram to read and report 0.
u32 HalSclHwGetQpHistogram(const HalPort& port) {
    return port.IsOutput() ? HvspBank(port.index).Get(hvsp::kQpHistogram) : 0;
}

}  // namespace

// The lock is taken anew for each bank, so the banks of one dump come from different moments.
void HalUtilityReadBankDbg() {
    for (u32 bank = 0; bank < kBankCount; ++bank) {
        _HalUtilityReadBankCpyToBuffer(Bank::Number(kFirstBank + bank));
    }
}

// Addr is the address without its low eight bits, and Offset is the index of the register that is
// written.
void HalUtilityDumpInquireBuf(SclHalCtx& ctx) {
    for (const CmdqMaskedWrite& write : ctx.inquire.Writes()) {
        CamOsPrintf(VEMO_DEBUG "[SCL_UTI_DUMP_INQ] Addr [%x] Offset [%x] Data [%hx] Mask [%hx]\n", write.address >> 8,
                    RegisterIndexOf(write.address), write.value, write.mask);
    }
    CamOsPrintf(VEMO_DEBUG "[SCL_UTI_DUMP_INQ] TblCnt [%u]\n", ctx.inquire.size());
}

// No port is refused here; the value is read only in _HalSclQpHistogramCfg.
Verdict _HalSclGetQpHistogramCfg(const HalPort& port) {
    HAL_TRACE(kTraceHistogram, "Port [%d]", port.index);
    return Verdict::Done;
}

void _HalSclQpHistogramCfg(const HalPort& port, HalSclQpHistogramCfg& config) {
    HAL_TRACE(kTraceHistogram, "Port [%d] @%llu", port.index, DrvSclOsGetSystemTimeStamp());
    config.value = HalSclHwGetQpHistogram(port);
}

u16 HalSclDebugGetCropH(u32 port) {
    return CropBank(port).Get(crop::kPixelCount);
}

u16 HalSclDebugGetCropV(u32 port) {
    return CropBank(port).Get(crop::kLineCount);
}

u16 HalSclDebugGetDmaV(u32 port) {
    return CropBank(port).Get(crop::kDmaLineCount);
}

// The position of a name in kSwitches becomes the Switch value, so that table and the enum must
// keep the same order. The name must match in full; an unknown one gives nullopt.
std::optional<Switch> HalSclDebugFuncParser(std::string_view name) {
    for (u32 index = 0; index < std::size(kSwitches); ++index) {
        if (name == kSwitches[index].name) {
            return static_cast<Switch>(index);
        }
    }
    return std::nullopt;
}

// Acts only for the switches that have a register here; for the others the call does nothing.
void HalSclDebugFuncExec(Switch which, bool on) {
    if (which == Switch::CropFrameSync) {
        for (u32 port = 0; port < kOutputPorts; ++port) {
            // The field turns the frame sync off, so the switch goes in inverted: on writes false.
            CropBank(port).Set(All(crop::kFrameSyncOff, !on));
        }
    } else if (which == Switch::VifAcknowledge) {
        kControlBank.Set(control::kVifAcknowledgeTied, on);
    } else if (which == Switch::IspAcknowledge) {
        kControlBank.Set(control::kIspAcknowledgeTied, on);
    } else if (which == Switch::JpeHandshake && !on) {
        // Only switching off reaches the register. Switching on falls through all the branches and
        // leaves the field as it is, and the same goes for the VENC handshake below.
        kOutputBank.Set(output::kJpeHandshake, false);
    } else if (which == Switch::VencHandshake && !on) {
        kOutputBank.Set(output::kVencHandshake, false);
    }
}

}  // namespace vemo::vpe
