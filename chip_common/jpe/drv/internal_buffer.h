// The work buffer that the upper layer lends to a context. The engine reports each picture's size into a region of it.
#pragma once

#include "jpe/drv/config.h"

namespace vemo::jpe {

struct DumpRegion {
    MappedBuffer memory;
    bool busy;

    bool Exists() const { return memory.data != nullptr && memory.size != 0; }
};

class InternalBuffer {
public:
    // Answers the size that is needed. Until this is asked, regions have no size.
    u32 Request();
    // A buffer that is refused leaves no regions behind.
    [[nodiscard]] bool Carve(const MappedBuffer& buffer);

    const MappedBuffer& Whole() const { return _whole; }
    // Null when there is none.
    DumpRegion* FreeDumpRegion();

private:
    bool Fits(const MappedBuffer& buffer) const;

    MappedBuffer _whole{};
    u32 _regionSize = 0;
    std::array<DumpRegion, kJobsPerContext> _dumps{};
};

}  // namespace vemo::jpe
