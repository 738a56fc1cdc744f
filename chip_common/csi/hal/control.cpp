/*
 * Packs a control's values into register settings and writes them in table order, stopping at the
 * shorter list.
 */
#include "csi/hal/control.h"

namespace vemo::csi {

void WriteFields(ByteBank bank, Fields fields, std::initializer_list<u32> values) {
    std::optional<Setting> pending;
    const u32* value = values.begin();
    for (const Field<>* field = fields.begin(); field != fields.end() && value != values.end(); ++field, ++value) {
        const Setting setting = (*field)(*value);
        // Only neighbours merge: the three fields of HalCsiMac_CkgMac share a register and end in
        // one write.
        if (pending && pending->reg != setting.reg) {
            bank.Set(*pending);
            pending.reset();
        }
        pending = pending ? *pending | setting : setting;
    }
    if (pending) {
        bank.Set(*pending);
    }
}

}  // namespace vemo::csi
