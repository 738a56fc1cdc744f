// The DMA that writes the YUV pipe's picture.
#include "isp/hal/dma.h"
#include "isp/hal/vantor6/registers.h"

namespace vemo::isp {
namespace {

// ext_wdma
constexpr Field<> kRequestMode{Offset(0x40), Bits{0, 1}};
constexpr Flag kPacked422{Offset(0x40), Bit(14)};
constexpr Flag kPlanar420{Offset(0x44), Bit(0)};
constexpr Flag kSemiPlanar422{Offset(0x44), Bit(1)};
constexpr Flag kPlanar422{Offset(0x44), Bit(2)};
constexpr WideField kPlaneAddress[] = {{Offset(0x48), 29}, {Offset(0x4C), 29}, {Offset(0x50), 29}};
constexpr Field<> kLastBuffer{Offset(0x78), Bits{3, 4}};
constexpr Field<> kWidth{Offset(0x7C)};
constexpr Field<> kHeight{Offset(0x7E)};
constexpr Flag kOwnPitch{Offset(0x86), Bit(7)};
constexpr Field<> kLinesWritten{Offset(0x88)};
constexpr Field<> kFirstHitLine{Offset(0x94)};
constexpr Field<> kSecondHitLine{Offset(0x96)};
constexpr Field<> kLumaPitch{Offset(0x98)};
constexpr Field<> kChromaPitch{Offset(0x9A)};
constexpr Flag kFourBytes{Offset(0xA0), Bit(4)};

// The bytes of the request registers belong to the luma and the chroma plane.
constexpr Setting ForBothPlanes(Reg reg, u32 value) {
    return Field<>{reg, kLowByte}(value) | Field<>{reg, kHighByte}(value);
}
constexpr Setting kBusRequests[] = {
    kRequestMode(0),
    ForBothPlanes(Offset(0x46), 52),
    ForBothPlanes(Offset(0x7A), 52),
    ForBothPlanes(Offset(0x80), 60),
    Field<>{Offset(0x82), kLowByte}(124),
};

// yuv_post
constexpr Flag kSecondTap{Offset(0x20), Bit(10)};
constexpr Flag kCropEnable{Offset(0xA0), Bit(0)};
constexpr Field<> kCropTap{Offset(0xA0), Bits{1, 2}};
constexpr Field<> kCropX{Offset(0xA2), kCoordinate};
constexpr Field<> kCropLastColumn{Offset(0xA4), kCoordinate};
constexpr Field<> kCropY{Offset(0xA6), kCoordinate};
constexpr Field<> kCropLastLine{Offset(0xA8), kCoordinate};

constexpr u32 kAddressUnitBytes = 8;
constexpr u32 kAddressBits = 0x7FFFFFFF;
constexpr u32 kEarlyHitLine = 5;

struct Format {
    std::array<u8, 3> quarterBytesPerPixel;  // by plane
    u8 domainCode;
};

// By IspExtWdmaFormat.
constexpr Format kFormats[] = {
    {{8, 0, 0}, 1}, {{4, 4, 0}, 4}, {{4, 2, 2}, 8}, {{4, 2, 0}, 0}, {{4, 1, 1}, 2}, {{16, 0, 0}, 16},
};

u32 FormatOf(const IspExtWdmaConfig& config) {
    return config.format < std::size(kFormats) ? config.format : u32{kIspExtWdmaYuv422Packed};
}

u32 PlaneBytes(const IspExtWdmaConfig& config, u32 plane) {
    return static_cast<u32>(
        u64{config.width * config.height} * kFormats[FormatOf(config)].quarterBytesPerPixel[plane] >> 2);
}

template <typename Banks>
void ISP_ExtWdmaEnableBits(const Banks& banks, bool enable) {
    if (!enable) {
        banks.yuv_post.Set(kSecondTap, false);
    }
    banks.ext_wdma.Set(kExtWdmaEnable, enable);
}

void HalIsp_ExtWdmaSetBaseAddr(IspHalHandle& hal, const IspExtWdmaConfig& config) {
    // A third plane follows the second. The other formats never use that address.
    const bool threePlanes = PlaneBytes(config, 2) != 0;
    const BusAddr plane0 = config.plane0Addr;
    const BusAddr plane1 = config.plane1Addr;
    const BusAddr planes[] = {plane0, plane1, (threePlanes ? plane1 : plane0) + PlaneBytes(config, 1)};
    for (u32 plane = 0; plane < std::size(planes); ++plane) {
        hal.ext_wdma.Set(kPlaneAddress[plane], (Raw(planes[plane]) & kAddressBits) / kAddressUnitBytes);
    }
    hal.ext_wdma.Set(kLastBuffer, 0);
}

void HalIsp_ExtWdmaSetModeConfig(IspHalHandle& hal, u32 format) {
    hal.ext_wdma.Set(kPacked422, format == kIspExtWdmaYuv422Packed);
    hal.ext_wdma.Set(kPlanar420(format == kIspExtWdmaYuv420Planar) |
                     kSemiPlanar422(format == kIspExtWdmaYuv422SemiPlanar) |
                     kPlanar422(format == kIspExtWdmaYuv422Planar));
    hal.ext_wdma.Set(kFourBytes, format == kIspExtWdmaFourBytes);
}

void HalIsp_ExtWdmaSetSize(IspHalHandle& hal, const IspExtWdmaConfig& config) {
    // The pitch registers count pixels.
    const u32 format = FormatOf(config);
    if (format != kIspExtWdmaFourBytes) {
        const u32 bytesPerPixel = format == kIspExtWdmaYuv422Packed ? 2 : 1;
        hal.ext_wdma.Set(kLumaPitch, config.plane0Pitch / bytesPerPixel);
        hal.ext_wdma.Set(kChromaPitch, config.plane1Pitch / bytesPerPixel);
    }
    hal.ext_wdma.Set(kWidth, config.width);
    hal.ext_wdma.Set(kHeight, config.height);
    hal.ext_wdma.Set(kOwnPitch, true);
    hal.ext_wdma.Set(kFirstHitLine, kEarlyHitLine);
    hal.ext_wdma.Set(kSecondHitLine, config.height);
}

void HalIsp_ExtWdmaSetCrop(IspHalHandle& hal, const IspExtWdmaConfig& config) {
    if (config.cropX == 0 && config.cropY == 0 && config.cropWidth == 0 && config.cropHeight == 0) {
        hal.yuv_post.Set(kCropEnable, false);
        return;
    }
    hal.yuv_post.Set(kCropX, config.cropX);
    hal.yuv_post.Set(kCropLastColumn, config.cropWidth - 1);
    hal.yuv_post.Set(kCropY, config.cropY);
    hal.yuv_post.Set(kCropLastLine, config.cropHeight - 1);
    hal.yuv_post.Set(kCropTap, config.outputFlag != 0 ? 1 : 0);
    hal.yuv_post.Set(kCropEnable, config.cropEnable != 0);
}

void HalIsp_ExtWdmaMiuConfig(IspHalHandle& hal) {
    hal.ext_wdma.Play(kBusRequests);
}

}  // namespace

u32 ISP_ExtWdmaGetId() {
    return kIspExtWdmaYuv;
}

bool ISP_IsExtWdam420() {
    return true;
}

bool ISP_IsExtWdam2() {
    return false;
}

void HalIsp_ExtWdmaActConfig(IspHalHandle& hal, const IspExtWdmaConfig& config) {
    if (config.enable != 0) {
        ISP_ExtWdmaEnableBits(hal, false);
        HalIsp_ExtWdmaSetBaseAddr(hal, config);
        HalIsp_ExtWdmaSetModeConfig(hal, FormatOf(config));
        HalIsp_ExtWdmaSetSize(hal, config);
        HalIsp_ExtWdmaSetCrop(hal, config);
        HalIsp_ExtWdmaMiuConfig(hal);
        hal.yuv_post.Set(kSecondTap, config.outputFlag != 0);
    }
    ISP_ExtWdmaEnableBits(hal, config.enable != 0);
}

void HalIsp_ExtWdmaEnable(IspHalHandle& hal, bool enable, bool direct) {
    if (direct) {
        ISP_ExtWdmaEnableBits(kCpuBanks, enable);
    } else {
        ISP_ExtWdmaEnableBits(hal, enable);
    }
}

bool HalIsp_IsExtWdamEnable(IspHalHandle& hal) {
    return HalIsp_ExtWdmaGetLineCnt(hal) != 0 || hal.ext_wdma.Get(kExtWdmaEnable);
}

u32 HalIsp_ExtWdmaGetLineCnt(IspHalHandle& hal) {
    return hal.ext_wdma.Get(kLinesWritten);
}

void HalIsp_ExtWdmaGetBaseAddr(IspHalHandle& hal, BusAddr* plane0, BusAddr* plane1, BusAddr* plane2) {
    *plane0 = BusAddr{hal.ext_wdma.Get(kPlaneAddress[0]) * kAddressUnitBytes};
    *plane1 = BusAddr{hal.ext_wdma.Get(kPlaneAddress[1]) * kAddressUnitBytes};
    *plane2 = BusAddr{hal.ext_wdma.Get(kPlaneAddress[2]) * kAddressUnitBytes};
}

void HalIsp_ExtWdmaGetDomainSize(const IspExtWdmaConfig& config, u32* plane0, u32* plane1, u32* plane2) {
    if (plane0 != nullptr && plane1 != nullptr && plane2 != nullptr) {
        *plane0 = PlaneBytes(config, 0);
        *plane1 = PlaneBytes(config, 1);
        *plane2 = PlaneBytes(config, 2);
    }
}

void HalIsp_ExtWdmaGetDomainInfo(const IspExtWdmaConfig& config, u32* code) {
    if (code != nullptr) {
        *code = kFormats[FormatOf(config)].domainCode;
    }
}

}  // namespace vemo::isp
