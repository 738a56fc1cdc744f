// What user space sees of the receivers: /dev/csi, and the class device "csi0" with the error counters and masks.
#pragma once

#include "base/nodes.h"

namespace vemo::csi {

class Nodes {
public:
    Nodes();

private:
    ClassDevice _classDevice{"csi0"};
    MiscDevice _misc;
};

}  // namespace vemo::csi
