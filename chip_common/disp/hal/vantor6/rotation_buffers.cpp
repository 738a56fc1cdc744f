#include "disp/hal/vantor6/rotation_buffers.h"

#include "disp/debug.h"

namespace vemo::disp {
namespace {

u32 PlaceInChain(MopLayerId layer) {
    return 2 * layer.mop + static_cast<u32>(layer.kind);
}

}  // namespace

void RotationBuffers::SetStart(BusAddr start) {
    _start = start;
    _hasStart = true;
}

void RotationBuffers::Reset() {
    _sizes = {};
    _hasStart = false;
}

void RotationBuffers::Resize(MopLayerId layer, u32 lumaBytes, u32 chromaBytes) {
    DISP_TRACE(kTraceHal, "%s %d, rot_id=%d, Ysize=0x%x, Csize=0x%x\n", static_cast<u32>(layer.kind), lumaBytes,
               chromaBytes);
    _sizes[PlaceInChain(layer)] = {lumaBytes, chromaBytes};
}

PlaneAddresses RotationBuffers::Of(MopLayerId layer) const {
    const u32 place = PlaceInChain(layer);
    BusAddr luma = _start;
    for (const Sizes& earlier : std::span(_sizes).first(place)) {
        luma += earlier.luma + earlier.chroma;
    }
    return {luma, luma + _sizes[place].luma};
}

}  // namespace vemo::disp
