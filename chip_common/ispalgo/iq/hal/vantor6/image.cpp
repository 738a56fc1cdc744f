/*
 * Places the values of tuning items in the shadow's register images. The register map gives an
 * item's bank, first register and mask; the bank's code finds the image slot, and the mask or a
 * special layout decides how the elements are spread over registers. WriteRegs does this for a
 * whole item, while Image::Put overwrites a field with one derived value. AsWritten tells the
 * setters what a field would keep of a value.
 */
#include "ispalgo/iq/hal/vantor6/image.h"

#include <bit>

#include "base/math.h"
#include "ispalgo/iq/hal/writer.h"
#include "ispalgo/tuning/register_fields.h"

namespace vemo::iq {
namespace {

// By bank code. Searching the runs of banks for every item would be a good part of the writer's time.
constexpr auto kSlots = [] {
    // Codes that have no bank in the images stay empty, which is how WriteRegs recognises items it
    // must skip.
    std::array<std::optional<ImageSlot>, 256> slots{};
    for (u32 code = 0; code < slots.size(); ++code) {
        slots[code] = SlotOf(static_cast<BankId>(code));
    }
    return slots;
}();

// The elements of one item in its record.
struct Elements {
    const u8* bytes;
    u32 width;
    u32 count;

    u32 operator[](u32 index) const { return LoadElement(bytes, width, index); }
};

bool IsWide(const RegmapRow& field) {
    // A mask beyond one register means that the value is split over two.
    return field.mask > kFullMask;
}

void WriteSharing(ImageBank bank, const RegmapRow& field, Elements elements) {
    const u32 width = FieldWidth(field.mask);
    const u32 mask = (1u << width) - 1;
    Reg reg = Reg::AtIndex(field.index);
    u32 shift = std::countr_zero(field.mask);
    for (u32 i = 0; i < elements.count; ++i, shift += width) {
        // An element is never split between registers. With a mask of 0x1F the shifts are 0, 5 and
        // 10; the fourth element would need bits 15 to 19, so it starts the next register at bit
        // 0. Only the first register begins at the shift of the mask.
        if (shift + width > kRegisterBits) {
            reg = reg.Next();
            shift = 0;
        }
        bank.Write(reg, elements[i] << shift, mask << shift);
    }
}

void WriteOneEach(ImageBank bank, const RegmapRow& field, Elements elements) {
    const u32 shift = std::countr_zero(field.mask);
    for (u32 i = 0; i < elements.count; ++i) {
        bank.Write(Reg::AtIndex(field.index + i), elements[i] << shift, field.mask);
    }
}

void WriteTwoEach(ImageBank bank, const RegmapRow& field, Elements elements) {
    for (u32 i = 0; i < elements.count; ++i) {
        bank.Set(WideField{Reg::AtIndex(field.index + 2 * i)}, elements[i]);
    }
}

// One element to a register, stepping over `gap` registers ahead of element `afterGap`.
void WriteAroundGap(ImageBank bank, Reg first, Elements elements, u32 afterGap, u32 gap) {
    for (u32 i = 0; i < elements.count; ++i) {
        // With afterGap 2 and gap 3, elements 0 and 1 go to registers 0 and 1, and element 2 goes
        // to register 5.
        bank.Write(first.Next(i < afterGap ? i : i + gap), elements[i]);
    }
}

void WriteRatioPairs(ImageBank bank, Reg first, Elements elements) {
    constexpr u32 kRatioBits = 5;
    for (u32 i = 0; i < elements.count; i += 2) {
        // Ratios 3 and 4 become 3 + 4 * 32 = 131. Nothing is masked here, so the first of a pair
        // must fit 5 bits or it would run into the second, and the count must be even.
        bank.Write(first.Next(i / 2), elements[i] | elements[i + 1] << kRatioBits);
    }
}

// High byte first, beginning in the low byte of the first register.
void WriteStaggeredBytes(ImageBank bank, Reg first, Elements elements) {
    // The bound includes the count because the first high byte is empty, which moves everything on
    // by one byte. Four elements need a third register with the last one in its high byte; three
    // fit into two.
    for (u32 i = 0; i <= elements.count; i += 2) {
        const u32 high = i > 0 ? elements[i - 1] : 0;
        const u32 low = i < elements.count ? elements[i] : 0;
        bank.Write(first.Next(i / 2), kHighByte.Put(high) | low);
    }
}

void WriteSpecial(ImageBank bank, u32 item, Reg first, Elements elements) {
    const SpecialField special = SpecialFieldOf(item);
    switch (special.layout) {
    case SpecialLayout::RatioPairs:
        return WriteRatioPairs(bank, first, elements);
    case SpecialLayout::AroundGap:
        return WriteAroundGap(bank, first, elements, special.afterGap, special.gap);
    case SpecialLayout::StaggeredBytes:
        return WriteStaggeredBytes(bank, first, elements);
    case SpecialLayout::None:
        return;
    }
}

}  // namespace

ImageBank Image::operator[](BankId bank) const {
    // The bank must have a slot. WriteRegs checks this before it asks for the bank.
    const ImageSlot place = *kSlots[Raw(bank)];
    IspBankImage* banks = place.inObcImage ? _shadow.obc.banks : _shadow.registers.banks;
    return ImageBank::AtAddress(0, {&banks[place.slot]});
}

void Image::Put(Item item, u32 value) const {
    const RegmapRow& field = Regmap[item];
    const ImageBank bank = (*this)[field.bank];
    const Reg first = Reg::AtIndex(field.index);
    if (IsWide(field)) {
        // A wide item gets the value in its first element only; the loop over the elements below
        // is for fields within one register.
        bank.Set(WideField{first, static_cast<u8>(std::bit_width(field.mask))}, value);
        return;
    }
    for (u32 i = 0; i < kItems[item].shape.columns; ++i) {
        bank.Write(first.Next(i), value << std::countr_zero(field.mask), field.mask);
    }
}

s32 AsWritten(Item item, u32 value) {
    const u32 mask = Regmap[item].mask;
    // The mask is moved down to bit 0 first. For a mask of 0x1F0 that leaves 0x1F, so a value of
    // 300 comes back as 12.
    return value & (mask >> std::countr_zero(mask));
}

void WriteRegs(IspShadow& shadow, const void* values, u32 item) {
    const RegmapRow& field = Regmap[item];
    if (!kSlots[Raw(field.bank)]) {
        return;
    }
    const ItemRow& row = kItems[item];
    const ImageBank bank = Image(shadow)[field.bank];
    // The caller's values must hold as many elements as the item has columns, each of the item's
    // width.
    const Elements elements{static_cast<const u8*>(values), row.width, row.shape.columns};
    // Special layouts are tested first, since for them the mask does not say how the elements are
    // arranged.
    if (row.placement.origin == Placement::Origin::Special) {
        WriteSpecial(bank, item, Reg::AtIndex(field.index), elements);
    } else if (IsWide(field)) {
        WriteTwoEach(bank, field, elements);
    } else if (SharesRegisters(row)) {
        WriteSharing(bank, field, elements);
    } else {
        WriteOneEach(bank, field, elements);
    }
}

}  // namespace vemo::iq
