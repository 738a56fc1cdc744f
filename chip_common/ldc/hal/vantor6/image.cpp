/*
 * Turns each change of a field into a write of the whole register word, merged in one shared copy
 * and then appended to a CommandBuffer or written to the engine. An Image holds the lock for its
 * lifetime, so one thread at a time changes the copy. Load must run after the bank is set and
 * before the first change, since the bits outside a mask come from the copy.
 */
#include "ldc/hal/vantor6/image.h"

#include "ldc/hal/engine.h"

namespace vemo::ldc {
namespace {

struct Range {
    Reg first;
    Reg last;
};

// Where registers are changed field by field.
constexpr Range kKeptRanges[] = {
    {core::kEnable.reg, core::kStartUpTiming.reg}, {write_dma::kEnable.reg, Reg::AtOffset(0xA2)},
    {Reg::AtOffset(0xC0), Reg::AtOffset(0xD6)},    {read_dma::kOutOfReset.reg, read_dma::kMaskTable.High().reg},
    {sram::kRead.reg, sram::kIndex.reg},
};

constinit Mutex gLock;
constinit u32 gBank = 0;
constinit std::array<u16, sram::kIndex.reg.Index() + 1> gWords{};

}  // namespace

void HAL_LDC_SetBank(u32 address) {
    const Guard guard(gLock);
    gBank = address;
}

bool HasBank() {
    return gBank != 0;
}

Bank Hardware() {
    return Bank::AtAddress(gBank);
}

void ImageAccess::Write(u32 offset, u16 value, u16 mask) const {
    const Reg reg = Reg::AtOffset(offset);
    u16& word = gWords[reg.Index()];
    // With 0x00F5 in the copy, value 0x0300 under mask 0x0F00 gives 0x03F5.
    word = Merge(word, value, mask);
    if (buffer != nullptr) {
        buffer->Append(Hardware().Address(reg), word);
    } else {
        Hardware().Write(reg, word);
    }
}

Image::Image(CommandBuffer* buffer) : BasicBank(AtAddress(0, {buffer})), _guard(gLock) {}

void Image::Load() const {
    for (const Range& range : kKeptRanges) {
        for (Reg reg = range.first; reg.offset <= range.last.offset; reg = reg.Next()) {
            gWords[reg.Index()] = Hardware().Read(reg);
        }
    }
}

void Image::Remember(Setting setting) const {
    u16& word = gWords[setting.reg.Index()];
    word = Merge(word, setting.value, setting.mask);
}

}  // namespace vemo::ldc
