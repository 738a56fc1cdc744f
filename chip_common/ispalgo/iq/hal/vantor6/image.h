// The register image as the setters see it: banks of typed fields, and the fields that belong to tuning items.
#pragma once

#include <vemo/isp_shadow.h>

#include <initializer_list>

#include "base/registers.h"
#include "ispalgo/tuning/item_table.h"

namespace vemo::iq {

struct ImageAccess {
    IspBankImage* image;

    u16 Read(u32 address) const { return static_cast<u16>(Slot(address)); }
    void Write(u32 address, u16 value, u16 mask) const { Slot(address) = Merge(Read(address), value, mask); }
    u32& Slot(u32 address) const { return image->slots[Reg::AtOffset(address).Index()]; }
};

using ImageBank = BasicBank<ImageAccess>;
using BankId = tuning::Bank;

class Image {
public:
    explicit Image(IspShadow& shadow) : _shadow(shadow) {}

    ImageBank operator[](BankId bank) const;

    // Overwrites an item's field, in every element, for items whose elements do not share registers.
    void Put(tuning::Item item, u32 value) const;
    void Put(std::initializer_list<tuning::Item> items, u32 value) const {
        for (const tuning::Item item : items) {
            Put(item, value);
        }
    }

private:
    IspShadow& _shadow;
};

// What is left of a value in an item's field. Derived fields must agree with what the hardware is given.
s32 AsWritten(tuning::Item item, u32 value);

}  // namespace vemo::iq
