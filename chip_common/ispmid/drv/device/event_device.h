// /dev/isp_fe, from which processes learn of frames, algorithms and re-opens. drv/events.h is the side that posts.
#pragma once

#include "base/nodes.h"

namespace vemo::ispmid {

bool AddFeNode(MiscDevice& device);

}  // namespace vemo::ispmid
