/*
 * Bit-bangs I2C on two GPIOs, timed by a busy loop whose length is the one piece of state. Starts,
 * stops and bytes are put together from helpers that set or read a line and wait half a bit. SCL
 * is left low after a start and after each byte, so SDA can change for the next bit without being
 * taken for a start or stop. The bus speed is set by turning a frequency and the CPU clock into a
 * delay count. StartSoftwareI2c must have taken the pins before the first transfer.
 */
#include "hdmitx/hal/software_i2c.h"

#include "base/math.h"
#include "base/time.h"
#include "hdmitx/debug.h"
#include "hdmitx/os.h"

namespace vemo::hdmitx {
namespace {

constexpr u32 kAddressTries = 3;
constexpr u32 kAddressPauseUs = 100;
constexpr u8 kFirstBit = 0x80;
constexpr u8 kLastBit = 0x01;

constinit u32 gDelayCount = 1200;

// Each of these three takes half a bit.
void DriveSda(bool level) {
    DrvHdmitxOsSetGpioValue(BoardWiring().gu8SwI2cSdaPin, level);
    WaitHalfBit();
}

void DriveScl(bool level) {
    DrvHdmitxOsSetGpioValue(BoardWiring().gu8SwI2cSclPin, level);
    WaitHalfBit();
}

// The level read is dropped. The call is there to stop driving the pin, so that the sink can put
// its data or acknowledge on SDA.
void ReleaseSda() {
    DrvHdmitxOsGetGpioValue(BoardWiring().gu8SwI2cSdaPin);
    WaitHalfBit();
}

void ClockOut() {
    DriveScl(true);
    DriveScl(false);
}

// SDA is sampled at the end of the high half, when the level has had half a bit to settle.
bool ClockIn() {
    DriveScl(true);
    const bool level = DrvHdmitxOsGetGpioValue(BoardWiring().gu8SwI2cSdaPin);
    DriveScl(false);
    return level;
}

// The delay count is a curve fitted to measurements: the passes of an ideal half bit, less those that the GPIO calls
// take. The two tables give the latter, and each starts with its highest step.
struct Step {
    u32 from;
    u32 passes;
};

constexpr Step kOverheadByCpuMhz[] = {
    {1000, 150}, {900, 140}, {780, 135}, {720, 130}, {650, 125}, {600, 110}, {560, 100}, {530, 95}, {500, 90},
    {480, 85},   {430, 80},  {400, 75},  {384, 70},  {360, 65},  {336, 60},  {312, 40},  {240, 10}, {0, 0},
};
constexpr Step kOverheadBySpeedKhz[] = {{100, 250}, {75, 340}, {50, 560}, {0, 860}};

constexpr u32 kFastestKhz = 440;
constexpr u32 kKhzPerDoubling = 40;
constexpr u32 kPassesPerMhzAtOneKhz = 100;
constexpr u32 kFallbackDelayCount = 250;

// Finds the first step at or below the value, so the steps must descend and end with one from 0,
// or the search would run off the end. A CPU at 800 MHz falls on the 780 step and gives 135.
constexpr u32 PassesAt(std::span<const Step> steps, u32 value) {
    return std::ranges::find_if(steps, [&](const Step& step) { return value >= step.from; })->passes;
}

// The clock must not be 0. The result is 10 at 1000 MHz and 43 at 300 MHz, and the division yields
// 0 above 10,000 MHz, which has to be ruled out before DelayCountFor divides by it.
constexpr u32 AdjustmentFor(u32 cpuMhz) {
    constexpr u32 kSlowCpuMhz = 312;
    constexpr u32 kFastCpuFit = 10'000;  // delay-loop passes times MHz
    constexpr u32 kSlowCpuFit = 13'000;  // delay-loop passes times MHz
    return (cpuMhz >= kSlowCpuMhz ? kFastCpuFit : kSlowCpuFit) / cpuMhz;
}

// Nothing when the GPIO calls alone take longer than half a bit.
constexpr std::optional<u32> DelayCountFor(u32 speedKhz, u32 cpuMhz) {
    // The upper limit also keeps the subtraction from kFastestKhz below from wrapping.
    if (speedKhz == 0 || speedKhz > kFastestKhz) {
        return std::nullopt;
    }
    const u32 adjustment = AdjustmentFor(cpuMhz);
    const u32 lowSpeedLift = 1u << ((kFastestKhz - speedKhz) / kKhzPerDoubling);
    // For 100 kHz at 1000 MHz the adjustment is 10 and the lift 1 << 8, so this is 256 + 1000 + 10
    // = 1266. The overhead is 10 + 150 + 250 = 410, which leaves a count of 856. At 400 kHz and
    // 312 MHz, 92 wanted passes stand against 322, so there is no count.
    const u32 wanted = lowSpeedLift + kPassesPerMhzAtOneKhz * cpuMhz / speedKhz + speedKhz / adjustment;
    const u32 overhead = adjustment + PassesAt(kOverheadByCpuMhz, cpuMhz) + PassesAt(kOverheadBySpeedKhz, speedKhz);
    return wanted >= overhead ? std::optional(wanted - overhead) : std::nullopt;
}

}  // namespace

void StartSoftwareI2c() {
    const Wiring& wiring = BoardWiring();
    DrvHdmitxOsGpioRequestOutput(wiring.gu8SwI2cSdaPin);
    DrvHdmitxOsGpioRequestOutput(wiring.gu8SwI2cSclPin);
    DrvHdmitxOsSetGpioValue(wiring.gu8SwI2cSdaPin, true);
    DrvHdmitxOsSetGpioValue(wiring.gu8SwI2cSclPin, true);
}

bool Vemo_HDMITx_AdjustDDCFreq(u32 speedKhz) {
    const u32 cpuMhz = DrvHdmitxOsGetCpuSpeedMhz();
    if (cpuMhz == 0) {
        HDMITX_DDC_LOG("%s, Error parameter u32CpuSpeedMHz = 0x%X", __func__, cpuMhz);
        return false;
    }
    const u32 adjustment = AdjustmentFor(cpuMhz);
    HDMITX_DDC_LOG("[%s][%d] u32AdjParam = 0x%X, u32CpuSpeedMHz = 0x%X \n", __func__, __LINE__, adjustment, cpuMhz);
    // Tested before DelayCountFor, which divides by the adjustment. This failure sets the fallback
    // count, while the others leave the current one as it was.
    if (adjustment == 0) {
        Vemo_HDMITx_SetDDCDelayCount(kFallbackDelayCount);
        return false;
    }

    HDMITX_DDC_LOG("[%s][%d] u32Speed_K = 0x%X , u32AdjParam = 0x%X \n", __func__, __LINE__, speedKhz, adjustment);
    const std::optional<u32> count = DelayCountFor(speedKhz, cpuMhz);
    if (!count) {
        HDMITX_DDC_LOG("[%s][%d] Error parameter u32Speed_K = 0x%X , u32AdjParam = 0x%X", __func__, __LINE__, speedKhz,
                       adjustment);
        return false;
    }
    Vemo_HDMITx_SetDDCDelayCount(*count);
    HDMITX_DDC_LOG("[%s][%d] u32DDCDelayCount = 0x%X \n", __func__, __LINE__, *count);
    return true;
}

u32 Vemo_HDMITx_GetDDCDelayCount() {
    return gDelayCount;
}

void Vemo_HDMITx_SetDDCDelayCount(u32 count) {
    gDelayCount = count;
}

void WaitHalfBit() {
    // Runs one pass more than the count, so a count of 0 still waits a little.
    for (u32 pass = 0; pass <= gDelayCount; ++pass) {
        asm volatile("");  // keeps the loop
    }
}

// SDA falling while SCL is high is the start. SDA is raised before SCL, so in the middle of a
// transfer, with SCL low, this makes a repeated start and not a stop.
void SendStart() {
    DriveSda(true);
    DriveScl(true);
    DriveSda(false);
    DriveScl(false);
}

void SendStop() {
    // SCL goes low first, since pulling SDA low with the clock high would be a start. The stop
    // itself is SDA rising at the end, while SCL is high.
    DriveScl(false);
    DriveSda(false);
    DriveScl(true);
    DriveSda(true);
}

Ack SendByte(u8 byte) {
    // The highest bit goes first, and the loop ends when the single bit is shifted out of the u8
    // after eight rounds.
    for (u8 bit = kFirstBit; bit != 0; bit >>= 1) {
        const bool level = (byte & bit) != 0;
        // The sink pulls SDA low as soon as the last clock falls, and must not find it driven high.
        if (level && bit == kLastBit) {
            ReleaseSda();
        } else {
            DriveSda(level);
        }
        ClockOut();
    }
    ReleaseSda();
    // The ninth clock belongs to the receiver: SDA held low is an acknowledge, and a line nobody
    // pulls down reads high.
    return ClockIn() ? Ack::Withheld : Ack::Given;
}

u8 ReceiveByte(Ack ack) {
    u8 byte = 0;
    ReleaseSda();
    for (u8 bit = kFirstBit; bit != 0; bit >>= 1) {
        if (ClockIn()) {
            byte |= bit;
        }
    }
    // The acknowledge is driven by this side, low for given and high for withheld. SDA stays
    // driven afterwards, which is why each byte begins by releasing it.
    DriveSda(ack == Ack::Withheld);
    ClockOut();
    return byte;
}

// Bit 0 of the address is replaced by the direction, so 0xA0 for a read goes out as 0xA1. After an
// acknowledge the transfer stays open and the caller must end it. A failed try is closed with a
// stop and a pause before the next start.
bool AddressDevice(u8 address, Direction direction) {
    const u8 addressByte = (address & ~kLastBit) | Raw(direction);
    const auto answers = [&] {
        SendStart();
        return SendByte(addressByte) == Ack::Given;
    };
    return Retry(kAddressTries, answers, [] {
        HDMITX_DDC_LOG("AddressDevice()::No ACK\n");
        SendStop();
        DrvHdmitxOsUsDelay(kAddressPauseUs);
    });
}

}  // namespace vemo::hdmitx
