#include "disp/hal/reg_image.h"

#include <array>

#include "base/engine_os.h"
#include "base/memory.h"
#include "base/page_writer.h"
#include "base/registers.h"
#include "base/sync.h"
#include "disp/debug.h"

namespace vemo::disp {
namespace {

constexpr std::array<u32, 25> kBanks{
    0x145B00,                                          // DAC
    0x115000, 0x115100, 0x115200, 0x115300,            // device 0: top, timing, picture, gamma
    0x116000, 0x116100, 0x116300,                      // device 1: top, timing, gamma
    0x117000, 0x117100, 0x117200, 0x117300, 0x117400,  // MOP 0
    0x117500, 0x117600, 0x117700, 0x117800, 0x117900,  // MOP 1
    0x115800,                                          // write-back DMA
    0x103800,                                          // clocks
    0x115600, 0x115700,                                // LCD, CVBS
    0x103700,                                          // clocks
    0x145A00,                                          // HDMI, analogue part
    0x116F00,                                          // device 1: peaking
};

constexpr u32 kBankMask = 0xFFFF00;
constexpr u32 kRegistersPerBank = 128;

using BankImage = std::array<u16, kRegistersPerBank>;
using Image = std::array<BankImage, kBanks.size()>;

constinit Image* gpvRegBuffer = nullptr;
constinit OsMutex gstDispUtilityMutexCfg;  // for whole banks; single writes take no lock

u16* FindInImage(u32 address, u32 type) {
    return type < kBanks.size() ? &(*gpvRegBuffer)[type][Reg::AtOffset(address & ~kBankMask).Index()] : nullptr;
}

void TraceBank(u32 type) {
    constexpr u32 kPerLine = 8;
    constexpr size_t kTextBytes = 1024;
    const u32 bank = kBanks[type];
    DISP_TRACE(kTraceRegisters, "%s %d, Type [%d] Bank [%x] Addr [%x]\n", type, bank, CpuAddress(bank));

    const Buffer<char> buffer(kTextBytes);
    if (!buffer) {
        return;
    }
    PageWriter text(buffer.Span());
    text.Printf("Bank:%x\n", bank);
    for (u32 first = 0; first < kRegistersPerBank; first += kPerLine) {
        text.Printf("%02X: ", first);
        for (const u16 value : std::span((*gpvRegBuffer)[type]).subspan(first, kPerLine)) {
            text.Printf("0x%02X%02X ", kHighByte.Get(value), kLowByte.Get(value));
        }
        text.Append("\n");
    }
    CamOsPrintf("%s\n", buffer.data());
}

}  // namespace

bool CreateRegisterImage() {
    if (!gstDispUtilityMutexCfg.Create()) {
        DISP_ERROR("%s %d, Create Mutex Fail\n");
        return false;
    }
    gpvRegBuffer = static_cast<Image*>(CamOsMemAlloc(sizeof(Image)));
    if (gpvRegBuffer == nullptr) {
        DISP_ERROR("%s %d, Memalloc RegBuffer Fail\n");
        gstDispUtilityMutexCfg.Destroy();
        return false;
    }
    for (u32 type = 0; type < kBanks.size(); ++type) {
        _HalDispUtilityReadBankCpyToBuffer(type);
    }
    return true;
}

void DestroyRegisterImage() {
    CamOsMemRelease(std::exchange(gpvRegBuffer, nullptr));
    gstDispUtilityMutexCfg.Destroy();
}

void HalDispUtilityW2BYTEMSKRegBuf(u32 address, u16 value, u16 mask) {
    if (gpvRegBuffer == nullptr) {
        return;
    }
    const u32 type = _HalDispUtilityTransBankToType(address & kBankMask);
    u16* copy = FindInImage(address, type);
    if (copy == nullptr) {
        DISP_ERROR("%s %d, W2Byte Fail : Type [%d] MaxType [%u] Reg [%x] Val [%hx] Mask [%hx]\n", type,
                   _HalDispUtilityGetMaxType(), address, value, mask);
        return;
    }
    DISP_TRACE(kTraceRegisters, "%s %d, W2Byte : Reg [%x] Val [%04hx] Mask [%04hx] OriRegVal [%04hx]\n", address, value,
               mask, *copy);
    *copy = Merge(*copy, value, mask);
}

void HalDispUtilityWBYTEMSKRegBuf(u32 address, u8 value, u8 mask) {
    if (gpvRegBuffer == nullptr) {
        return;
    }
    u16* copy = FindInImage(address, _HalDispUtilityTransBankToType(address & kBankMask));
    if (copy == nullptr) {
        return;
    }
    const Bits half = address % 2 != 0 ? kHighByte : kLowByte;
    DISP_TRACE(kTraceRegisters, "%s %d, W1Byte : Reg [%06x] Val [%02x] Mask [%02x] OriRegVal [%02x]\n", address, value,
               mask, half.Get(*copy));
    *copy = Merge(*copy, static_cast<u16>(half.Put(value)), static_cast<u16>(half.Put(mask)));
}

u16 HalDispUtilityR2BYTERegBuf(u32 address) {
    if (gpvRegBuffer == nullptr) {
        return 0;
    }
    const u32 type = _HalDispUtilityTransBankToType(address & kBankMask);
    const u16* copy = FindInImage(address, type);
    if (copy == nullptr) {
        DISP_ERROR("%s %d, Type [%d] Wrong\n", type);
        return 0;
    }
    return *copy;
}

u32 _HalDispUtilityGetMaxType() {
    return kBanks.size();
}

u32 _HalDispUtilityTransTypeToBank(u32 type) {
    return type < kBanks.size() ? kBanks[type] : 0;
}

u32 _HalDispUtilityTransBankToType(u32 bank) {
    for (u32 type = 0; type < kBanks.size(); ++type) {
        if (kBanks[type] == bank) {
            return type;
        }
    }
    DISP_ERROR("%s %d, Unknown Bank: %x\n", bank);
    return _HalDispUtilityGetMaxType();
}

void _HalDispUtilityReadBankCpyToBuffer(u32 type) {
    if (gpvRegBuffer == nullptr || type >= kBanks.size()) {
        return;
    }
    const Guard guard(gstDispUtilityMutexCfg);
    const Bank bank = Bank::AtAddress(_HalDispUtilityTransTypeToBank(type));
    for (u32 index = 0; index < kRegistersPerBank; ++index) {
        (*gpvRegBuffer)[type][index] = bank.Read(Reg::AtIndex(index));
    }
    if (_gu32DispDbgLevel.Has(kTraceRegisters)) {
        TraceBank(type);
    }
}

void _HalDispUtilityReadBufferCpyToBank(u32 type) {
    if (gpvRegBuffer == nullptr || type >= kBanks.size()) {
        return;
    }
    const Guard guard(gstDispUtilityMutexCfg);
    const Bank bank = Bank::AtAddress(_HalDispUtilityTransTypeToBank(type));
    for (u32 index = 0; index < kRegistersPerBank; ++index) {
        bank.Write(Reg::AtIndex(index), (*gpvRegBuffer)[type][index]);
    }
}

}  // namespace vemo::disp
