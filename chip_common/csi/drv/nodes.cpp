#include "csi/drv/nodes.h"

#include "base/tokeniser.h"
#include "base/user.h"
#include "csi/drv/driver.h"
#include "csi/hal/log.h"
#include "csi/hal/mac.h"
#include "csi/receiver.h"

namespace vemo::csi {
namespace {

// An ioctl's argument is four 32-bit words, of which some commands use only the low bytes.
constexpr size_t kArgumentBytes = 16;

struct SetClock {
    static constexpr u32 kCommand = 0x40104301;
    int Run() const {
        CSI_TRACE("IOCTL_CSI_SET_CLK: %d\n", rateKhz);
        return Drv_CSISetClk(pad, rateKhz);
    }

    u32 pad;
    u32 rateKhz;
    u32 unused[2];
};

struct SetLanes {
    static constexpr u32 kCommand = 0x40104302;
    int Run() const {
        CSI_TRACE("IOCTL_CSI_SET_LANE: %d, %d, %d\n", pad, lanes, enable);
        return Drv_CSISetLane(pad, lanes, enable);
    }

    u32 pad;
    u16 lanes;
    alignas(u32) u8 enable;
    u32 unused;
};

struct SetHsyncMode {
    static constexpr u32 kCommand = 0x40104303;
    int Run() const {
        CSI_TRACE("IOCTL_CSI_SET_VC0HSMODE: %d, %d, %d\n", pad, virtualChannel, mode);
        return Drv_CSISetVC0HSMode(pad, virtualChannel, mode);
    }

    u16 pad;
    alignas(u32) u16 mode;
    u32 virtualChannel;
    u32 unused;
};

struct SetLongPackets {
    static constexpr u32 kCommand = 0x40104304;
    int Run() const {
        CSI_TRACE("IOCTL_CSI_SET_LONG_PKT: %d, %d, %d, %d\n", pad, mask0, mask1, mask2);
        return Drv_CSISetLongPacket(pad, mask0, mask1, mask2);
    }

    u32 pad;
    u16 mask0;
    alignas(u32) u16 mask1;
    alignas(u32) u16 mask2;
};

struct SetSkip {
    static constexpr u32 kCommand = 0x40104305;
    int Run() const {
        CSI_TRACE("IOCTL_CSI_SET_CLK_DATA_SKIP: %d, %d, %d\n", pad, skip0, skip1);
        return Drv_CSISetClkDataSkip(pad, skip0, skip1);
    }

    u32 pad;
    u8 skip0;
    alignas(u32) u8 skip1;
    u32 unused;
};

struct SetHdrMode {
    static constexpr u32 kCommand = 0x40104306;
    int Run() const {
        CSI_TRACE("IOCTL_CSI_SET_HDR_MODE: %d, %d, %d\n", pad, type, enable);
        return Drv_CSISetHDRMode(pad, type, enable);
    }

    u16 pad;
    alignas(u32) u8 enable;
    u32 type;
    u32 unused;
};

template <typename Request>
long Serve(const CamUserMemory* argument) {
    static_assert(sizeof(Request) == kArgumentBytes);
    Request request{};
    if (!CopyFromUser(request, argument)) {
        return -CAM_EFAULT;
    }
    const int result = request.Run();
    return result == 0 ? 0 : result == -1 ? -CAM_ENODEV : -CAM_EINVAL;
}

long csi_ioctl(CamFile*, u32 command, CamUserMemory* argument) {
    CSI_TRACE("csi_ioctl\n");
    if (IoctlType(command) != 'C') {
        return -CAM_ENOTTY;
    }
    switch (command) {
    case SetClock::kCommand:
        return Serve<SetClock>(argument);
    case SetLanes::kCommand:
        return Serve<SetLanes>(argument);
    case SetHsyncMode::kCommand:
        return Serve<SetHsyncMode>(argument);
    case SetLongPackets::kCommand:
        return Serve<SetLongPackets>(argument);
    case SetSkip::kCommand:
        return Serve<SetSkip>(argument);
    case SetHdrMode::kCommand:
        return Serve<SetHdrMode>(argument);
    default:
        CSI_ERROR("Invalid ioctl command\n");
        return 0;
    }
}

long csi_fwrite(CamFile*, const CamUserMemory*, size_t) {
    return 0;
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
    CamOsPrintf("Sensor Pad %d new mask 0x%X\n", pad, mask);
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
