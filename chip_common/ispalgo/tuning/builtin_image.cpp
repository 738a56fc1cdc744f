// The tuning image that serves a channel without a tuning file, made from the table's default column.
#include <algorithm>
#include <concepts>
#include <cstring>
#include <initializer_list>

#include "ispalgo/tuning/default_values.h"
#include "ispalgo/tuning/item_table.h"

namespace vemo::tuning {
namespace {

struct IqBinImage {
    CfgImageHeader header;
    u8 payload[CFG_STORE_BYTES];
};

struct BuiltInImage {
    char identifier[36];
    u32 version;
    IqBinImage image;
};

class ImageBuilder {
public:
    consteval ImageBuilder() {
        for (const ItemRow& item : kItems) {
            if (item.StoreBytes() != 0) {
                Store(item.storeOffset, item.id, kItemHeaderBytes);
            }
        }
    }

    consteval void Put(Item id, std::invocable<u32, u32> auto valueAt) {
        const ItemRow& item = kItems[id];
        u32 offset = item.storeOffset + kItemHeaderBytes;
        for (u32 row = 0; row < item.shape.rows; ++row) {
            for (u32 column = 0; column < item.shape.columns; ++column, offset += item.width) {
                const s32 value = valueAt(row, column);
                if (!Fits(item, value)) {
                    DefaultMustFitItsTypeAndField();
                }
                Store(offset, value, item.width);
            }
        }
    }

    consteval void Put(Item id, s32 value) {
        Put(id, [=](u32, u32) { return value; });
    }

    consteval void Put(Item id, std::initializer_list<s32> values) {
        Put(id, [=](u32, u32 column) { return column < values.size() ? values.begin()[column] : 0; });
    }

    consteval const IqBinImage& Image() const { return _image; }

private:
    // Not constexpr, so that reaching it stops the compilation.
    static void DefaultMustFitItsTypeAndField() {}

    static consteval bool Fits(const ItemRow& item, s64 value) {
        const u32 fieldBits = item.placement.HasRegister() ? __builtin_popcount(item.placement.mask) : 32;
        const s64 range = s64{1} << std::min(fieldBits, 8u * item.width);
        return item.isSigned ? value >= -range / 2 && value < range / 2 : value >= 0 && value < range;
    }

    // Every byte is stored once, so the checksum can grow along.
    consteval void Store(u32 offset, u32 value, u32 bytes) {
        constexpr u32 kSummedBytes = CFG_STORE_BYTES / sizeof(u32) * sizeof(u32);
        for (; bytes > 0; --bytes, ++offset, value >>= 8) {
            _image.payload[offset] = static_cast<u8>(value);
            if (offset < kSummedBytes) {
                _image.header.checksum += (value & 0xFF) << 8 * (offset % sizeof(u32));
            }
        }
    }

    IqBinImage _image{};
};

consteval IqBinImage DefaultImage() {
    using namespace defaults;
    ImageBuilder image;
#define ITEM(id, name, type, shape, placement, ...) image.Put(name, __VA_ARGS__);
#include "ispalgo/tuning/table/expand.def"
    return image.Image();
}

constexpr BuiltInImage iq_bin = {"vemo built-in tuning", 1, DefaultImage()};

}  // namespace
}  // namespace vemo::tuning

u32 IspAlgoReadIqBinH(void* destination, u32 length) {
    std::memcpy(destination, &vemo::tuning::iq_bin.image, std::min<u32>(length, CFG_IMAGE_BYTES));
    return CFG_IMAGE_BYTES;
}
