// The output buffers, size and crop that a caller asks of one picture.
#include "base/math.h"
#include "vcodec/drv/dec/channel.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kDecoderLog;

constexpr u32 kTileWidth = 128;
constexpr u32 kTileHeight = 64;
constexpr u32 kLinearUnit = 16;

constexpr bool IsSet(const CodecRect& crop) {
    return (crop.x | crop.y | crop.width | crop.height) != 0;
}

bool ScaledSizeValid(PictureSize scaled, PictureSize picture) {
    const PictureSize least = MinScaledSize(picture);
    const PictureSize most{AlignUp(picture.width, 8), AlignUp(picture.height, 8)};
    if (scaled.width < least.width || scaled.height < least.height) {
        VEN_ERROR(kLog, "scale width(%d) or height(%d) is smaller than min scaler size (%d %d)", scaled.width,
                  scaled.height, least.width, least.height);
    } else if (scaled.width > most.width) {
        VEN_ERROR(kLog, "scale width(%d) should not be larger than pic width(%d)", scaled.width, most.width);
    } else if (scaled.height > most.height) {
        VEN_ERROR(kLog, "scale height(%d) should not be larger than pic height(%d)n", scaled.height, most.height);
    } else if (!IsAligned(scaled.width | scaled.height, 2)) {
        VEN_ERROR(kLog, "scale width(%d) need 2 align, height(%d) need 2 align", scaled.width, scaled.height);
    } else {
        return true;
    }
    return false;
}

bool CropValid(const CodecRect& crop, PictureSize scaled) {
    if (!IsAligned(crop.x | crop.width, kLinearUnit) || !IsAligned(crop.y | crop.height, 2)) {
        VEN_ERROR(kLog, "crop x 16 aligned,y 2 aligned,%x %x %x %x", crop.x, crop.width, crop.y, crop.height);
        return false;
    }
    const bool inside = crop.width != 0 && crop.height != 0 && u64{crop.x} + crop.width <= scaled.width &&
                        u64{crop.y} + crop.height <= scaled.height;
    if (IsSet(crop) && !inside) {
        VEN_ERROR(kLog, "crop %x %x %x %x is empty or outside scl %x %x", crop.x, crop.width, crop.y, crop.height,
                  scaled.width, scaled.height);
        return false;
    }
    return true;
}

bool TiledPlaneValid(const char* name, const CodecBuffer& plane, PictureSize size) {
    if (plane.stride != AlignUp(size.width, kTileWidth)) {
        VEN_ERROR(kLog, "tile %s stride:%d not 128 aligned up output pic width:%d", name, plane.stride, size.width);
        return false;
    }
    if (plane.size != plane.stride * AlignUp(size.height, kTileHeight)) {
        VEN_ERROR(kLog, "tile %s height:%d not 64 aligned up output pic height:%d", name, plane.size / plane.stride,
                  size.height);
        return false;
    }
    return true;
}

bool PlanesValid(const VdecPictureParam& request, PictureSize output) {
    if (request.compressedOutput != 0) {
        return TiledPlaneValid("BufY", request.luma, output) &&
               TiledPlaneValid("BufCb", request.cb, {output.width, output.height / 2});
    }
    const u32 stride = request.luma.stride;
    if (IsAligned(stride, kLinearUnit) && stride >= output.width) {
        return true;
    }
    if (IsSet(request.crop)) {
        VEN_ERROR(kLog, "BufY stride:%d not 16 aligned up crop width:%d", stride, output.width);
    } else {
        VEN_ERROR(kLog, "scale stride %d is not 16 aligned width scale width %d", stride, output.width);
    }
    return false;
}

}  // namespace

s32 CheckDecOutputParam(DecChannel& channel, const VdecPictureParam& request) {
    const PictureSize scaled{request.scaledWidth, request.scaledHeight};
    const CodecRect& crop = request.crop;
    const PictureSize output = IsSet(crop) ? PictureSize{crop.width, crop.height} : scaled;
    if (!ScaledSizeValid(scaled, channel.Info().sequence.size) || !CropValid(crop, scaled) ||
        !PlanesValid(request, output)) {
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    VpuDecParam& picture = channel.picture;
    picture.luma = LowAddress(request.luma.address);
    picture.cb = LowAddress(request.cb.address);
    picture.cr = LowAddress(request.cr.address);
    picture.stride = request.luma.stride;
    picture.scaled = scaled;
    picture.compressedOutput = request.compressedOutput != 0;
    picture.crop =
        output != scaled ? Edges{crop.x, crop.y, crop.x + crop.width - 1, crop.y + crop.height - 1} : Edges{};
    return VEMO_CODEC_OK;
}

}  // namespace vemo::vcodec
