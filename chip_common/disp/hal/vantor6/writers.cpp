#include "disp/hal/vantor6/writers.h"

namespace vemo::disp {

void DeviceField::operator()(u32 value, const Ctx& ctx) const {
    _HalDispOp2GetCmdqAndReg(ctx, addresses).Set(Field<>{kFirstReg, bits}, value);
}

u16 DeviceReader::operator()(const Ctx& ctx) const {
    const CmdqContext* context = DeviceCmdq(ctx);
    return context != nullptr ? HalDispUtilityR2BYTEDirect(field.addresses[context->id]) : 0;
}

void RecordDelay(u32 count, const Ctx& ctx) {
    if (CmdqContext* context = DeviceCmdq(ctx)) {
        HalDispUtilityWriteDelayCmd(count, *context);
    }
}

}  // namespace vemo::disp
