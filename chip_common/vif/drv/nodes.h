// What user space sees of the VIF: /dev/vif, and the class device "vif0" with its reports.
#pragma once

#include "base/nodes.h"

namespace vemo::vif {

// A node that cannot be made is reported and done without.
class Nodes {
public:
    Nodes();

private:
    MiscDevice _misc;
    ClassDevice _classDevice{"vif0"};
};

}  // namespace vemo::vif
