// The ioctls and text commands of /dev/isp, and the sysfs files of isp0.
#include <vemo/isp.h>

#include "base/ioctl_number.h"
#include "base/tokeniser.h"
#include "base/user.h"
#include "isp/drv/clock.h"
#include "isp/drv/device.h"
#include "isp/hal/debug.h"
#include "isp/hal/interrupts.h"
#include "isp/log.h"

namespace vemo::isp {
namespace {

// All other commands of type 'I' are accepted and do nothing. These four carry no direction or size in their number.
constexpr u32 IspIoctl(u8 number) {
    return IoctlNumber(IoctlDirection::None, 'I', number, 0);
}

enum Ioctl : u32 {
    kIoctlInOutConfig = IspIoctl(0x01),
    kIoctlPowerOff = IspIoctl(0x02),
    kIoctlOutputDma = IspIoctl(0x08),
    kIoctlInputDma = IspIoctl(0x09),
};
static_assert(kIoctlInOutConfig == 0x4901 && kIoctlInputDma == 0x4909);

struct OutputDmaRequest {
    u32 x, y, height, width;
    u32 address;
};
using InputDmaRequest = std::array<u32, 6>;

constexpr size_t kLongestCommand = 128;
constexpr u16 kRootOnly = 0600;

// The camera core has taken these over, so only their argument is checked.
template <typename Request>
long AcceptAndIgnore(const CamUserMemory* argument) {
    Request request;
    return CopyFromUser(request, argument) ? 0 : -CAM_EFAULT;
}

long TraceOutputDma(const CamUserMemory* argument) {
    OutputDmaRequest request;
    if (!CopyFromUser(request, argument)) {
        return -CAM_EFAULT;
    }
    ISP_DEBUG("ISP output wdma: W=%u , H=%u, BufAddr=0x%X\n", request.width, request.height, request.address);
    return 0;
}

long isp_ioctl(CamFile*, u32 command, CamUserMemory* argument) {
    if (IoctlType(command) != 'I') {
        return -CAM_ENOTTY;
    }
    switch (command) {
    case kIoctlInOutConfig:
        return AcceptAndIgnore<IspInOutConfig>(argument);
    case kIoctlPowerOff:
        return DrvIsp_IsOpen(gIspDrvHandle) ? DrvIsp_PowerOff(gIspDrvHandle, false) : -CAM_ENODEV;
    case kIoctlOutputDma:
        return TraceOutputDma(argument);
    case kIoctlInputDma:
        return AcceptAndIgnore<InputDmaRequest>(argument);
    default:
        return 0;
    }
}

void MaskEveryInterrupt() {
    ISP_INFO("== [ISP] IRQ MASK ALL ==, Drv_Handler = 0x%x\n", AddressBits(gIspDrvHandle));
    if (gIspDrvHandle != nullptr) {
        DrvIsp_IspMaskIntAll(gIspDrvHandle);
    }
}

long isp_fwrite(CamFile*, const CamUserMemory* buffer, size_t size) {
    const UserText<kLongestCommand> text(buffer, size);
    if (!text) {
        ISP_LOG_LIMITED(kIspLogError, "[%s] copy user data failed!!!\n", __func__);
        return -CAM_EFAULT;
    }
    Tokeniser words(text.View());
    const std::string_view command = words.Next().value_or("");
    std::array<s32, 4> values{};
    words.Scan(Radix::Decimal, values[0], values[1], values[2], values[3]);
    // Root may write any line as often as it likes.
    ISP_LOG_LIMITED(kIspLogInfo, "[%s] CMD:%.*s PARAM:%d,%d,%d %d\n", __func__, VEMO_TEXT_ARGS(command), values[0],
                    values[1], values[2], values[3]);

    if (command == "log_en") {
        IspLogSetEn(values[0], values[1]);
    } else if (command == "isp_isr") {
        RequestOwnInterrupt();
    } else if (command == "isp_isr_toggle") {
        ToggleOwnInterrupt();
    } else if (command == "isp_irq_mask") {
        MaskEveryInterrupt();
    }
    return static_cast<long>(size);
}

void ShowClock(PageWriter& page) {
    page.Printf("%u\n", DrvIspModuleGetClkRate());
}

int StoreClock(std::string_view text) {
    const std::optional<s64> number = ParseLeadingNumber(text);
    if (!number) {
        return -CAM_EINVAL;
    }
    const auto rate = static_cast<u32>(*number);
    if (rate == 0) {
        DrvIspModuleCloseClk(nullptr);
    } else if (DrvIspModuleSetClkRate(nullptr, rate, Printer::kLimited)) {
        DrvIspModulePreSetClkRate(rate);
    }
    return 0;
}

void ShowResetHelp(PageWriter& page) {
    page.Append("1: ISP All reset\n2: ISP channel 1 reset\n4: ISP 3DNR reset\n8: ISP ROT reset\n");
}

int StoreReset(std::string_view text) {
    const std::optional<s64> flags = ParseLeadingNumber(text);
    if (!flags) {
        return -CAM_EINVAL;
    }
    // Root may write this as often as it likes.
    ForceIpReset(gIspDrvHandle, static_cast<u32>(*flags), true);
    return 0;
}

constexpr Attribute kSysfsFiles[] = {
    {"isp_ints", kReadOnly, HalIsp_ShowInts},
    {"isp_info", kReadOnly, HalIsp_ShowInfo},
    {"isp_clk", kRootOnly, ShowClock, StoreClock},
    {"isp_reset", kRootOnly, ShowResetHelp, StoreReset},
};

}  // namespace

constexpr CamFileOps kFileOperations{
    .read = ReadNothing,
    .write = isp_fwrite,
    .ioctl = isp_ioctl,
    .poll = [](CamFile*, CamPollTable*) { return 0u; },
};

std::span<const Attribute> SysfsFiles() {
    return kSysfsFiles;
}

}  // namespace vemo::isp
