#include "jpd/jpeg/coefficients.h"

#include <cstring>

#include "base/math.h"

namespace vemo::jpd {
namespace {

s16* AllocateZeroed(MemoryPool& pool, u32 count) {
    u8* block = pool.JPEG_MEMORY_malloc(count * sizeof(s16));
    if (block != nullptr) {
        std::memset(block, 0, count * sizeof(s16));
    }
    return reinterpret_cast<s16*>(block);
}

}  // namespace

Failure Coefficients::Allocate(MemoryPool& pool, const Headers& headers, const Geometry& geometry) {
    for (u32 index = 0; index < headers.componentCount; ++index) {
        const Extent sampling = headers.components[index].sampling;
        Plane& plane = _planes[index];
        plane.blocksPerRow = sampling.across * AlignUp(geometry.mcus.across, 2);
        const u32 blocks = plane.blocksPerRow * sampling.down * AlignUp(geometry.mcus.down, 2);
        plane.ac = AllocateZeroed(pool, blocks * jpeg::kBlockSize);
        plane.dc = AllocateZeroed(pool, blocks);
        if (plane.ac == nullptr || plane.dc == nullptr) {
            return Error::NoRoom;
        }
    }
    return {};
}

void Coefficients::JPEG_free_all_blocks(MemoryPool& pool) {
    for (Plane& plane : _planes) {
        pool.JPEG_MEMORY_free(reinterpret_cast<u8*>(plane.ac));
        pool.JPEG_MEMORY_free(reinterpret_cast<u8*>(plane.dc));
        plane = {};
    }
}

}  // namespace vemo::jpd
