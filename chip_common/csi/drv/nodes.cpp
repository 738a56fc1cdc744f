#include "csi/drv/nodes.h"

#include <array>
#include <utility>

#include "base/ioctl_number.h"
#include "base/tokeniser.h"
#include "base/user.h"
#include "csi/drv/driver.h"
#include "csi/hal/log.h"
#include "csi/hal/mac.h"
#include "csi/receiver.h"

namespace vemo::csi {
namespace {

// An ioctl's argument is four 32-bit words: a command's parameters in order, a narrow one in the low bytes of its word.
using Argument = std::array<u32, 4>;

int SetClock(u32 pad, u32 rateKhz) {
    CSI_TRACE("IOCTL_CSI_SET_CLK: %d\n", rateKhz);
    return Drv_CSISetClk(pad, rateKhz);
}

int SetLanes(u32 pad, u16 lanes, u8 enable) {
    CSI_TRACE("IOCTL_CSI_SET_LANE: %d, %d, %d\n", pad, lanes, enable);
    return Drv_CSISetLane(pad, lanes, enable);
}

int SetHsyncMode(u16 pad, u16 mode, u32 virtualChannel) {
    CSI_TRACE("IOCTL_CSI_SET_VC0HSMODE: %d, %d, %d\n", pad, virtualChannel, mode);
    return Drv_CSISetVC0HSMode(pad, virtualChannel, mode);
}

int SetLongPackets(u32 pad, u16 mask0, u16 mask1, u16 mask2) {
    CSI_TRACE("IOCTL_CSI_SET_LONG_PKT: %d, %d, %d, %d\n", pad, mask0, mask1, mask2);
    return Drv_CSISetLongPacket(pad, mask0, mask1, mask2);
}

int SetSkip(u32 pad, u8 skip0, u8 skip1) {
    CSI_TRACE("IOCTL_CSI_SET_CLK_DATA_SKIP: %d, %d, %d\n", pad, skip0, skip1);
    return Drv_CSISetClkDataSkip(pad, skip0, skip1);
}

int SetHdrMode(u16 pad, u8 enable, u32 type) {
    CSI_TRACE("IOCTL_CSI_SET_HDR_MODE: %d, %d, %d\n", pad, type, enable);
    return Drv_CSISetHDRMode(pad, type, enable);
}

template <typename... Parameters, size_t... kIndex>
int Call(int (*command)(Parameters...), const Argument& words, std::index_sequence<kIndex...>) {
    return command(static_cast<Parameters>(words[kIndex])...);
}

template <typename... Parameters>
long Serve(int (*command)(Parameters...), const CamUserMemory* argument) {
    Argument words{};
    if (!CopyFromUser(words, argument)) {
        return -CAM_EFAULT;
    }
    const int result = Call(command, words, std::index_sequence_for<Parameters...>{});
    if (result == 0) {
        return 0;
    }
    return result == kNoReceiver ? -CAM_ENODEV : -CAM_EINVAL;
}

enum Command : u32 {
    kSetClock = IoctlNumber(IoctlDirection::Write, 'C', 1, sizeof(Argument)),
    kSetLanes,
    kSetHsyncMode,
    kSetLongPackets,
    kSetSkip,
    kSetHdrMode,
};

static_assert(kSetClock == 0x40104301);

long csi_ioctl(CamFile*, u32 command, CamUserMemory* argument) {
    CSI_TRACE("csi_ioctl\n");
    if (IoctlType(command) != 'C') {
        return -CAM_ENOTTY;
    }
    switch (command) {
    case kSetClock:
        return Serve(SetClock, argument);
    case kSetLanes:
        return Serve(SetLanes, argument);
    case kSetHsyncMode:
        return Serve(SetHsyncMode, argument);
    case kSetLongPackets:
        return Serve(SetLongPackets, argument);
    case kSetSkip:
        return Serve(SetSkip, argument);
    case kSetHdrMode:
        return Serve(SetHdrMode, argument);
    default:
        CSI_ERROR_LIMITED("Invalid ioctl command\n");
        return 0;
    }
}

// The device takes no text. It takes each write whole: answering 0 would make a writer offer the same bytes for ever.
long csi_fwrite(CamFile*, const CamUserMemory*, size_t size) {
    return static_cast<long>(size);
}

constexpr CamFileOps kFileOps{.read = ReadNothing, .write = csi_fwrite, .ioctl = csi_ioctl};

void csi_ints_show(PageWriter& page) {
    for (u32 pad = 0; pad < kPadCount; ++pad) {
        page.Printf("== MIPI Sensor-%d ==\n", pad);
        Drv_CSIIntShow(pad, page);
        page.Append("\n");
    }
}

void csi_dbg_mask_show(PageWriter& page) {
    for (u32 pad = 0; pad < kPadCount; ++pad) {
        if (const std::optional<Receiver> receiver = ReceiverOf(pad)) {
            page.Printf("sensor %d csi dbg mask = 0x%x\n", pad, HalCsiMac_ErrIntMaskGet(*receiver));
        }
    }
    page.Append("\n");
}

int csi_dbg_mask_store(std::string_view text) {
    u32 pad = 0;
    u32 mask = kFullMask;
    Tokeniser words(text);
    if (words.Scan(Radix::Decimal, pad) == 1) {
        words.Scan(Radix::Hex, mask);
    }
    // Root may write this as often as it likes.
    VEMO_PRINT_LIMITED("Sensor Pad %d new mask 0x%X\n", pad, mask);
    if (const std::optional<Receiver> receiver = ReceiverOf(pad)) {
        HalCsiMac_ErrIntMaskSet(*receiver, mask);
    }
    return 0;
}

constexpr Attribute kAttributes[] = {
    {"csi_dbg_mask", kReadWrite, csi_dbg_mask_show, csi_dbg_mask_store},
    {"csi_ints", kReadOnly, csi_ints_show},
};

}  // namespace

Nodes::Nodes() {
    _misc.Register("csi", kFileOps);
    _classDevice.Create(kAttributes);
}

}  // namespace vemo::csi
