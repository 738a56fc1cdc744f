/*
 * Carries values between a user's set and a block's record by walking a list of links.
 * CopyToRecord subtracts where asked and then shifts left; CopyToSet undoes the two in the
 * opposite order. Both take their element count and columns from the same helpers, so they agree
 * on which elements meet. ResetOrRunPartner prepares the table of a block that two structures
 * feed, before the caller writes its own fields.
 */
#include "ispalgo/iq/api/mapping.h"

namespace vemo::iq {
namespace {

// A member of 4 elements linked at column 1 of a 3-column item gives 2; the rest is not copied.
u32 CountOf(const Link& link) {
    return std::min<u32>(link.elements, kItems[link.item].shape.columns - link.firstColumn);
}

u32 ColumnOf(const Link& link, u32 element) {
    return link.firstColumn + (link.reversed ? CountOf(link) - 1 - element : element);
}

// Subtracting is its own inverse.
u32 Subtract(const Link& link, u32 value) {
    return link.minuend != 0 ? link.minuend - value : value;
}

bool IsVerbatim(const Link& link) {
    return link.width == kItems[link.item].width && link.shift == 0 && link.minuend == 0 && !link.reversed;
}

}  // namespace

void CopyToRecord(std::span<const Link> links, const void* set, void* record) {
    for (const Link& link : links) {
        const ItemRow& item = kItems[link.item];
        const u8* member = static_cast<const u8*>(set) + link.offset;
        u8* field = static_cast<u8*>(record) + item.recordOffset;
        if (IsVerbatim(link)) {  // the gamma curves, which may be converted in every frame
            std::memcpy(field + link.firstColumn * item.width, member, CountOf(link) * item.width);
            continue;
        }
        for (u32 i = 0; i < CountOf(link); ++i) {
            const u32 value = Subtract(link, LoadElement(member, link.width, i)) << link.shift;
            StoreElement(field, item.width, ColumnOf(link, i), value);
        }
    }
}

// Links run from last to first, so the first link of a shared member writes last and its value
// stays.
void CopyToSet(std::span<const Link> links, const void* record, void* set) {
    std::for_each(links.rbegin(), links.rend(), [&](const Link& link) {
        const ItemRow& item = kItems[link.item];
        const u8* field = static_cast<const u8*>(record) + item.recordOffset;
        for (u32 i = 0; i < CountOf(link); ++i) {
            const u32 value = Subtract(link, LoadElement(field, item.width, ColumnOf(link, i)) >> link.shift);
            StoreElement(static_cast<u8*>(set) + link.offset, link.width, i, value);
        }
    });
}

bool ResetOrRunPartner(IqContext& ctx, IqBlockId block, IqApiBlockId partner, Caller caller) {
    const u32 bEnable = LoadElement(StructureOf(ctx, partner).data(), sizeof bEnable, 0);
    if (!ctx.apiStatus.Bypassed(partner) && bEnable != 1) {
        BlockView(ctx.blocks, block).ResetApi();
        return true;
    }
    // Two partners call this for each other; without the check they would recurse without end.
    if (caller != Caller::Partner) {
        hal_IQ_API20_SET_ALL(ctx, partner, Caller::Partner);
    }
    return false;
}

}  // namespace vemo::iq
