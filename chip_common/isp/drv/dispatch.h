// Hands the interrupt's events to those who wait for them.
#pragma once

#include <vemo/isp_handle.h>

namespace vemo::isp {

// Serves the interrupt for an open handle. Interrupt context.
void DrvIspISR(IspDrvHandle& handle);

}  // namespace vemo::isp
