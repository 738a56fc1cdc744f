// Sizes and places of frame buffers, their side buffers and the line buffers in on-chip memory.
#pragma once

#include <span>

#include "vcodec/hal/enc_config.h"
#include "vcodec/hal/vpu_types.h"

namespace vemo::vcodec {

constexpr u32 kNoStride = 0xFFFFFFFF;

// Bytes; kNoStride for a format that the map cannot hold.
u32 CalcStride(PictureSize size, FrameFormat format, MapType map);
u32 CalcLumaSize(const FrameLayout& layout);
// Of one chroma plane in a linear map, of both in a compressed one; 0 for a format without.
u32 CalcChromaSize(const FrameLayout& layout);

constexpr FrameLayout LayoutOf(const VpuFrameBuffer& frame) {
    return {frame.mapType, frame.format, frame.cbcrInterleave, frame.nv21, frame.stride, frame.height, frame.endian};
}

// Derives the plane addresses that are still kNoAddress.
void UpdateFrameBufferAddr(MapType map, std::span<VpuFrameBuffer> frames, u32 lumaSize, u32 chromaSize, u32 cbOffset);

// The offset tables of one compressed frame buffer.
u32 LumaTableBytes(PictureSize size);
u32 ChromaTableBytes(PictureSize size);

// An encoder's motion vectors, and its picture at a quarter of the size, for one frame buffer.
u32 EncMotionVectorBytes(Standard standard, PictureSize size);
u32 EncSubSampledBytes(Standard standard, PictureSize size);

// The picture as the encoder holds it after rotation: rounded up to `plainUnit`, or to 32 when it is transformed.
PictureSize EncHeldSize(PictureSize source, const Orientation& orientation, u32 plainUnit);

// The firmware's code for rotation and mirroring: bit 0 for either, bits 1-2 the quarter turns, bits 3-4 the mirror.
u32 RotationCode(const Orientation& orientation);

// Adds the padding of the coded picture to the window, and moves its edges to where the rotation takes them.
void CalcEncCropInfo(CodecMode mode, ConformanceWindow& window, u32 rotationCode, PictureSize size);

// With Requested only the buffers that are enabled already are placed, and all must fit. With AsManyAsFit the four
// main buffers are placed until the memory runs out.
enum class Placement : bool { Requested, AsManyAsFit };

bool ConfigSecAXI(u32 core, CodecMode mode, VpuSecAxiInfo& info, u32 width, u32 profile, Placement placement);

// Whether a product's frame buffers can be tiled.
constexpr bool TiledMapTypeSet(u32 productId) {
    return productId == 6 || productId == 7;
}

}  // namespace vemo::vcodec
