#include "isp/hal/debug.h"

#include "base/memory.h"
#include "isp/hal/vantor6/registers.h"
#include "isp/log.h"

namespace vemo::isp {
namespace {

constexpr ByteBank kTop = kCpuByteBanks.isp0_cfg;

// isp0_cfg
constexpr Field<> kFifoPeak[] = {{Offset(0x32)}, {Offset(0x34)}, {Offset(0x36)}, {Offset(0x2E)}};
constexpr WideField kSignal{Offset(0x40), 24};
constexpr Field<> kSignalItem{Offset(0x44), Bits{0, 3}};
constexpr Field<> kSignalGroup{Offset(0x44), Bits{8, 11}};
constexpr Field<> kSensorLine{Offset(0x48), kCoordinate};
constexpr Field<> kInputLine{Offset(0x4E), kCoordinate};

enum SignalGroup : u32 {
    kHandshakes = 3,
    kRotation = 9,
    kDoneFlags = 11,
    kInputPixels = 12,
    kOutputPixels = 14,
    kOutputLines = 15,
};
constexpr u32 kMiscDoneItem = 2;
constexpr Bits kScalerAck = Bit(6);

// rot and dnr0 have multiplexers of their own.
constexpr Setting kSelectRotAddress = Field<>{Offset(0x40), Bits{0, 2}}(5);
constexpr Field<> kDnrSignalSelect{Offset(0x3A), LowBits(6)};
constexpr u32 kDnrRingSignal = 39;
constexpr Field<> kDnrRingIndex{Offset(0x3E), Bits{6, 7}};

void ShowInput(PageWriter& page) {
    constexpr u32 kBitsOfPrecision[] = {8, 10, 16, 12};
    constexpr const char* kOrderNames[] = {"RG", "GR", "GB", "BG"};
    const auto stores = [](u32 wdma) { return kTop.Get(top::StoreMode(wdma)); };

    page.Printf("PIPE0 ACK TIE:\t %d\n", kTop.Get(top::kPipe0AsyncAck));
    page.Printf("HDR mode:\t %d\n", kTop.Get(top::kHdrClock));
    page.Printf("PixelFmt: %s%d", kTop.Get(top::kBayerInput) ? "RGB" : "YUV422",
                kBitsOfPrecision[kCpuBanks.dma_cfg[0].Get(kSensorPrecision)]);
    page.Printf(" BayerID:%s\n", kOrderNames[kTop.Get(top::kBayerOrder)]);
    page.Printf("P0 HS:%d HF:%d\t\n", stores(0), kTop.Get(top::kPipe0Fetches));
    page.Printf("P1 HS:%d HF:%d\t\n", stores(1), kTop.Get(top::kPipe1Fetches));
    page.Printf("P2 HS:%d, P3 HS:%d, P4 HS:%d, P5 HS:%d, P6 HS:%d, P7 HS:%d\t\n", stores(2), stores(3), stores(4),
                stores(5), stores(6), stores(7));
}

u32 PhysicalAddress(Bank bank, AddressField field) {
    return PhysicalOf(BusAddr{bank.Get(AddressField{field.reg}.Units()) * kDmaUnitBytes});
}

void ShowStatistics(PageWriter& page) {
    using namespace stats;
    const Bank bank = kCpuBanks.ae_awb_stats;
    page.Printf("AE Stats: x=%d, y=%d,blk_w=%d, blk_h=%d\n", bank.Get(kAeX), bank.Get(kAeY),
                bank.Get(kAeBlockLastColumn), bank.Get(kAeBlockLastLine));
    page.Printf("AWB Stats: x=%d, y=%d, m=%d, n=%d, blk_w=%d, blk_h=%d\n", bank.Get(kAwbX), bank.Get(kAwbY),
                bank.Get(kAwbLastBlockAcross), bank.Get(kAwbLastBlockDown), bank.Get(kAwbBlockLastColumn),
                bank.Get(kAwbBlockLastLine));
    // Any user may read these; only one who may see bus addresses reads the buffers'.
    page.Printf("AE0 addr: 0x%X\n", ShownBusAddress(PhysicalAddress(bank, kAeAddress)));
    page.Printf("Histo0 addr: 0x%X\n", ShownBusAddress(PhysicalAddress(bank, kHistogramAddress)));
    page.Printf("AWB addr: 0x%X\n", ShownBusAddress(PhysicalAddress(bank, kAwbAddress)));
    page.Printf("AF addr: 0x%X\n", ShownBusAddress(PhysicalAddress(kCpuBanks.af_stats, kAfAddress)));
}

void ShowProgress(PageWriter& page) {
    page.Printf("Output Line Cnt: %d\n", ISP_GetDbgOutLineCnt());
    page.Printf("Output Pixel Cnt: %d\n", ISP_GetDbgOutPixelCnt());
    page.Printf("Input Line Cnt: %d\n", ISP_GetDbgInputLineCnt());
    page.Printf("Input Pixel Cnt: %d\n", ISP_GetDbgInputPixelCnt());
    page.Printf("SCL ACK: %d\n", ISP_GetDbgSclAck());
    const u32 ringIndex = ISP_GetDbg3DNRRingIndex();
    page.Printf("DNR/ROT Addr: %d/%x\n", ringIndex, ShownBusAddress(ISP_GetDbgRotBaseAddr()));
    page.Printf("Misc_Done: 0x%0x\n", ISP_GetDbgMiscDone());
}

}  // namespace

u32 ISP_GetDbgOut(u32 group, u32 item) {
    const u32 previousGroup = kTop.Get(kSignalGroup);
    kTop.Set(kSignalGroup, group);
    kTop.Set(kSignalItem, item);
    const u32 value = kTop.Get(kSignal);
    kTop.Set(kSignalGroup, previousGroup);
    return value;
}

u32 ISP_GetDbgOutLineCnt() {
    return ISP_GetDbgOut(kOutputLines, 0);
}

u32 ISP_GetDbgOutPixelCnt() {
    return ISP_GetDbgOut(kOutputPixels, 0);
}

u32 ISP_GetDbgInputPixelCnt() {
    return ISP_GetDbgOut(kInputPixels, 0);
}

u32 ISP_GetDbgSclAck() {
    return kScalerAck.Get(ISP_GetDbgOut(kHandshakes, 0)) != 0 ? 2 : 0;
}

u32 ISP_GetDbgRotBaseAddr() {
    kCpuByteBanks.rot.Set(kSelectRotAddress);
    return ISP_GetDbgOut(kRotation, 0);
}

u32 ISP_GetDbgMiscDone() {
    return ISP_GetDbgOut(kDoneFlags, kMiscDoneItem);
}

u32 ISP_GetDbgInputLineCnt() {
    return kTop.Get(kInputLine);
}

u32 ISP_GetSenLineCnt() {
    return kTop.Get(kSensorLine);
}

u32 ISP_GetDbg3DNRRingIndex() {
    const ByteBank bank = kCpuByteBanks.dnr0;
    const u32 previous = bank.Get(kDnrSignalSelect);
    bank.Set(kDnrSignalSelect, kDnrRingSignal);
    const u32 index = bank.Get(kDnrRingIndex);
    bank.Set(kDnrSignalSelect, previous);
    return index;
}

u32 ISP_GetFifoMaxValid(u32 fifo) {
    return fifo < std::size(kFifoPeak) ? kTop.Get(kFifoPeak[fifo]) : 0;
}

void HalIsp_ShowInfo(PageWriter& page) {
    ShowInput(page);
    ShowStatistics(page);
    ShowProgress(page);
}

void ISP_HAL_Dump_Reg(u32 bankNumber) {
    constexpr u32 kRegistersPerLine = 8;
    const Bank bank = Bank::Number(bankNumber);

    ISP_INFO("BANK x%04X :\n", bankNumber);
    for (u32 first = 0; first < ISP_BANK_REGISTERS; first += kRegistersPerLine) {
        char text[64];
        PageWriter line(text);
        line.Printf("%02X:", first);
        for (u32 index = first; index < first + kRegistersPerLine; ++index) {
            line.Printf(" %04X", HalIspReadRegWithBankAddr(bank.Address(Reg::AtIndex(index))));
        }
        ISP_INFO("%s\n", text);
    }
    ISP_INFO("Dump End\n");
}

}  // namespace vemo::isp
