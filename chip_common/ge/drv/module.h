#pragma once

namespace vemo::ge {

// The entry of a build that is linked into the kernel: it registers the platform driver, whose probe starts up. The
// module's start-up list calls _DrvGeModuleInit instead. Answers 0 or a negated error number.
int DrvGeModuleInit();

}  // namespace vemo::ge
