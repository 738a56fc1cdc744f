// The DLA's interrupt sources.
#include <platform/os.h>

#include <bit>

#include "ipu/hal/ipu.h"
#include "ipu/hal/vantor6/registers.h"

namespace vemo::ipu {
namespace {

// A bit for each source that is pending.
constexpr IpuReg kPendingSources{0x420040};

// A source may have several groups of causes.
struct CauseGroup {
    u32 source;
    IpuReg status;
    IpuReg clear;
};

constexpr CauseGroup kCauseGroups[] = {
    {0, {0x410014}, {0x410010}},  {1, {0x420060}, {0x420058}}, {2, {0x42006C}, {0x420064}},
    {2, {0x420078}, {0x420070}},  {3, {0x420084}, {0x42007C}}, {3, {0x420090}, {0x420088}},
    {3, {0x42009C}, {0x420094}},  {3, {0x4200A8}, {0x4200A0}}, {4, {0x4200B4}, {0x4200AC}},
    {6, {0x00006C}, {0x000074}},  {7, {0x000078}, {0x000080}}, {8, {0x0000D8}, {0x0000E0}},
    {9, {0x0000E4}, {0x0000EC}},  {9, {0x4200C0}, {0x4200B8}}, {10, {0x0000F0}, {0x0000F8}},
    {10, {0x400018}, {0x400020}},
};

template <typename Action>
void ForEachSetBit(u32 bits, Action action) {
    for (; bits != 0; bits &= bits - 1) {
        action(static_cast<u32>(std::countr_zero(bits)));
    }
}

void ClearCauses(const CauseGroup& group) {
    ForEachSetBit(Read(group.status), [&group](u32 cause) { Write(group.clear, Read(group.clear) | 1u << cause); });
}

void ClearSource(u32 source) {
    CamOsPrintf("dla irq comes from IPU_INT_IRQ_%d\n", source);
    for (const CauseGroup& group : kCauseGroups) {
        if (group.source == source) {
            ClearCauses(group);
        }
    }
}

}  // namespace

void ClearDlaInterrupts() {
    if (kChipTop.Get(kBridgeMode) != kBridgeOpen) {
        kChipTop.Set(kBridgeMode, kBridgeOpen);
    }
    ForEachSetBit(Read(kPendingSources), ClearSource);
}

}  // namespace vemo::ipu
