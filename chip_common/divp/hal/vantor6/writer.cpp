#include "divp/hal/vantor6/writer.h"

namespace vemo::divp {
namespace {

void _HAL_DIVP_WriteRegRiu(u32 address, u16 value, u16 mask) {
    const u16 word = Merge(CpuAccess::Read(address), value, mask);
    CpuAccess::Write(address, word);
    DIVP_TRACE("wreg -w 0x%04x 0x%04x\n", address, word);
}

}  // namespace

void Writer::_HAL_DIVP_WriteRegCmdq(u32 address, u16 value, u16 mask) {
    if (_queue == nullptr) {
        _HAL_DIVP_WriteRegRiu(address, value, mask);
    } else if (!_refused) {
        DIVP_TRACE("CMDQ => reg:0x%04x, val:0x%04x, mask:0x%04x\n", address, value, mask);
        _refused = _queue->WriteRegCmdqMask(_queue, address, value, mask) < 0;
    }
}

}  // namespace vemo::divp
