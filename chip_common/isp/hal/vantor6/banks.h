// Where the ISP's register groups lie. The ISP scaler and the VIF's raw store work in some of them too.
#pragma once

#include <array>

#include "base/registers.h"

namespace vemo::isp {

template <typename Access>
struct IspBanks {
    using Group = BasicBank<Access>;

    constexpr explicit IspBanks(Access through = {}) : access(through) {}

    constexpr Group At(u32 address) const { return Group::AtAddress(address, access); }
    template <typename... Addresses>
    constexpr std::array<Group, sizeof...(Addresses)> Each(Addresses... addresses) const {
        return {At(addresses)...};
    }

    Access access;

    Group isp0_cfg = At(0x130200);  // enables, resets, clocks, interrupts, fences
    Group isp1_cfg = At(0x130300);  // input routing and sizes

    // The Bayer pipe.
    Group decomp = At(0x131100);
    Group obc = At(0x131200);  // with white balance and the digital gains
    Group obc_p1 = At(0x131300);
    Group dpc = At(0x131600);
    Group spike_nr = At(0x131700);
    Group rgbir = At(0x131800);
    Group lsc = At(0x131900);
    Group af_stats = At(0x131A00);
    Group ae_awb_stats = At(0x131B00);
    Group af_filter = At(0x131C00);
    Group alsc = At(0x131D00);
    Group hdr = At(0x131E00);
    Group gamma16to12 = At(0x132000);
    Group wdr_loc = At(0x132100);
    Group wdr = At(0x132200);
    Group demosaic = At(0x132500);
    Group bnr = At(0x132600);
    Group pfc = At(0x132700);
    Group dnr0 = At(0x132800);
    Group dnr1 = At(0x132900);
    Group dnr2 = At(0x132A00);
    Group dnr3 = At(0x132B00);
    Group dnr_rdma = At(0x132C00);
    Group dnr_wdma = At(0x132D00);
    Group rot = At(0x131000);  // with motion and the noise estimate

    // The RGB and YUV pipe.
    Group gnr0 = At(0x133000);
    Group gnr1 = At(0x133100);
    Group xnr = At(0x133D00);
    Group yee0 = At(0x133300);
    Group yee1 = At(0x133400);
    Group yee2 = At(0x133500);
    Group yee3 = At(0x133A00);
    Group ccm = At(0x133800);
    Group r2y = At(0x133900);
    Group yuv_post = At(0x133E00);

    // The DMAs. Each four write DMAs share a group of dma_cfg.
    std::array<Group, 16> wdma = Each(0x130800, 0x130840, 0x130880, 0x1308C0, 0x130B00, 0x130B40, 0x130B80, 0x130BC0,
                                      0x134800, 0x134840, 0x134880, 0x1348C0, 0x134900, 0x134940, 0x134980, 0x1349C0);
    std::array<Group, 4> dma_cfg = Each(0x1308F0, 0x130BF0, 0x1348F0, 0x1349F0);
    std::array<Group, 2> rdma = Each(0x130A00, 0x130A40);
    Group ext_wdma = At(0x130C00);
    Group mload = At(0x130D00);

    // The ISP scaler: its top bank, paths 8 to 15, and the YUV-to-Bayer converters.
    Group yuv_bridge = At(0x134200);
    std::array<Group, 8> scl_path =
        Each(0x134C00, 0x134C80, 0x134D00, 0x134D80, 0x134E00, 0x134E80, 0x134F00, 0x134F80);
    std::array<Group, 8> yuv2bayer =
        Each(0x130900, 0x130920, 0x130940, 0x130960, 0x130980, 0x1309A0, 0x1309C0, 0x1309E0);
};

// For writes that must take effect at once, whatever command queue is installed.
inline constexpr IspBanks<CpuAccess> kCpuBanks;
inline constexpr IspBanks<CpuByteAccess> kCpuByteBanks;

}  // namespace vemo::isp
