// The text of /proc/divp/info: the device, and the latest job of each channel that is in use.
#pragma once

#include "base/page_writer.h"

namespace vemo::divp {

void ShowInfo(PageWriter& page);

}  // namespace vemo::divp
