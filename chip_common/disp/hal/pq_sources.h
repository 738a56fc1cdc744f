// Which source of the PQ bin suits an output.
#pragma once

#include <vemo/types.h>

#include <optional>

namespace vemo::disp {

// The first values of IP 0 say which output a source is for.
struct PqSourceKey {
    static constexpr u8 kAnyInterface = 0;

    bool operator==(const PqSourceKey&) const = default;

    u8 device;
    u8 interface;
    u16 width;
    u16 height;
};
static_assert(sizeof(PqSourceKey) == 6);

// Reads the keys of bin 0, and leaves its last source current. A bin with several panels keeps the earlier keys.
bool KDrv_PQ_InitSourceTypeTable();
void ReleaseSourceTypeTable();

// The exact match, else one for any interface, else the device's first source, else 0xFFFF. Nothing without keys.
std::optional<u16> KDrv_PQ_GetMatchSoruceType(const PqSourceKey& key);

}  // namespace vemo::disp
