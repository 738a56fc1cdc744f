// What the upper layer can ask of the device.
#include "jpe/drv/device_config.h"

#include "jpe/drv/device.h"

using namespace vemo;
using namespace vemo::jpe;

constinit s32 g_perctx_fire_num = kJobsPerContext;

namespace {

constexpr auto kLog = LogRow::Jenc;

// These figures are for the upper layer to interpret.
constexpr u32 kCommandBytes = 6144;
constexpr VencAlignmentInfo kAlignments{
    .alignments = {8, 2, 256, 16, 8, 2, 16, 16, 16, 16, 0, 16, 16, 16, 16, 16, 16, 16, 8, 8, 16, 8, 8},
};
constexpr VencSchedulingInfo kScheduling{.features = {1, 0, 1, 0}, .commandSizes = {2624, 4096}};

// The height has no upper limit of its own; it follows from the pixels. 0x4000000 pixels allow
// 8192 lines at the full width of 8192, and 16384 lines at a width of 4096.
constexpr VencSizeLimits kSizeLimits{
    .minWidth = kSmallestSide,
    .minHeight = kSmallestSide,
    .maxWidth = kLargestWidth,
    .maxPixels = kMostPixels,
};

// The encoder allocates nothing through the callbacks, so it only remembers having seen some.
constinit bool gAllocatorRegistered = false;

// Lets a query name just its block type, its version and how to fill it, while WithBlock deals
// with the caller's untyped pointer. Blocks of version 2 have to say so, since the default is 1.
template <typename Block, u32 kVersion = 1, typename Fill>
u32 Answer(void* block, Fill fill) {
    return vcodec::WithBlock<Block, kVersion>(kLog, block, [&](Block& typed) {
        fill(typed);
        return VEMO_CODEC_OK;
    });
}

void DescribeScheduling(VencSchedulingInfo& info) {
    // Clearing first makes the members that get no value below go out as zeros. The last two
    // values are read anew for each query, and their casts keep 8 bits, so up to 255 comes through
    // unchanged.
    Clear(info);
    std::ranges::copy(kScheduling.features, info.features);
    std::ranges::copy(kScheduling.commandSizes, info.commandSizes);
    info.picturesPerChannel = static_cast<u8>(g_perctx_fire_num);
    info.parallelChannels = static_cast<u8>(g_parallel_chn_inq);
}

// Checks that all five callbacks are present but stores none of them. A repeated registration is
// warned of before its callbacks are looked at, so it warns even if it is then refused.
u32 RegisterAllocator(const CodecMemAllocatorCallbacks* callbacks) {
    if (callbacks == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (gAllocatorRegistered) {
        VEN_WARN(kLog, "venc KMA callback function duplicate registration Force OverWrite!!");
    }
    if (callbacks->alloc == nullptr || callbacks->free == nullptr || callbacks->map == nullptr ||
        callbacks->unmap == nullptr || callbacks->flush == nullptr) {
        VEN_ERROR(kLog, "venc KMA callback function is NULL!");
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    gAllocatorRegistered = true;
    return VEMO_CODEC_OK;
}

// A request for the clock is logged but still answered with VEMO_CODEC_OK, and the caller's block
// stays untouched. Any other unknown command is an error.
u32 Decline(const char* caller, VencParamType id) {
    if (id == E_VEMO_VENC_CLK) {
        VEN_ERROR(kLog, "In %s E_VEMO_VENC_CLK is not support!", caller);
        return VEMO_CODEC_OK;
    }
    VEN_ERROR(kLog, "In %s command 0x%x is not support!", caller, id);
    return VEMO_CODEC_ERR_ILLEGAL_PARAM;
}

}  // namespace

// The allocator's callbacks are the one thing accepted here. The device is not looked at, so it
// may be null.
u32 VEMO_JPE_SetDevConfig(JpeDevice*, VencParamType command, void* block) {
    if (command == E_VEMO_VENC_ALLOCATOR) {
        return RegisterAllocator(static_cast<const CodecMemAllocatorCallbacks*>(block));
    }
    return Decline(__func__, command);
}

u32 VEMO_JPE_GetDevConfig(JpeDevice* device, VencParamType query, void* block) {
    switch (query) {
    case E_VEMO_VENC_IRQ_NUMBER:
        // Only this answer is read from the device; the other queries also work with a null one.
        if (device == nullptr) {
            return VEMO_CODEC_ERR_NULL_PTR;
        }
        return Answer<CodecValueParam>(block, [&](auto& irq) { irq.value = device->irq; });
    case E_VEMO_JPE_COMMAND_BYTES:
        return Answer<CodecValueParam>(block, [](auto& bytes) { bytes.value = kCommandBytes; });
    case E_VEMO_VENC_ALIGNMENT:
        return Answer<VencAlignmentInfo, 2>(block, [](auto& info) { info = kAlignments; });
    case E_VEMO_VENC_SIZE_LIMITS:
        return Answer<VencSizeLimits>(block, [](auto& limits) { limits = kSizeLimits; });
    case E_VEMO_VENC_SCHEDULING:
        return Answer<VencSchedulingInfo, 2>(block, DescribeScheduling);
    case E_VEMO_VENC_DYNAMIC_SRAM:
        return Answer<CodecFlagParam>(block, [](auto& flag) { flag.enable = true; });
    default:
        return Decline(__func__, query);
    }
}
