/* The VUI and SEI blocks of the video encoders. Fields carry the syntax element names of ITU-T H.264 and H.265. */
#ifndef VEMO_VENC_HEADERS_H
#define VEMO_VENC_HEADERS_H

#include <vemo/codec.h>

enum { VEMO_VENC_CPB_COUNT = 4, VEMO_VENC_SUB_LAYER_COUNT = 4 };

typedef struct VencVuiAspectRatio {
    u8 aspect_ratio_info_present_flag;
    u8 aspect_ratio_idc;
    u8 overscan_info_present_flag;
    u8 overscan_appropriate_flag;
    u16 sar_width;
    u16 sar_height;
} VencVuiAspectRatio;

/* With timing present, a tick or scale of 0 is replaced by values that follow the frame rate. */
typedef struct VencVuiTiming {
    u8 timing_info_present_flag;
    u8 fixed_frame_rate_flag; /* H.264 only */
    u32 num_units_in_tick;
    u32 time_scale;
} VencVuiTiming;

typedef struct VencVuiVideoSignal {
    u8 video_signal_type_present_flag;
    u8 video_format;
    u8 video_full_range_flag;
    u8 colour_description_present_flag;
    u8 colour_primaries;
    u8 transfer_characteristics;
    u8 matrix_coefficients;
    u8 reserved;
} VencVuiVideoSignal;

typedef struct VencH264Hrd {
    u8 nal_hrd_parameters_present_flag;
    u8 cpb_cnt_minus1;
    u32 bit_rate_scale;
    u32 cpb_size_scale;
    u32 bit_rate_value_minus1[VEMO_VENC_CPB_COUNT];
    u32 cpb_size_value_minus1[VEMO_VENC_CPB_COUNT];
    u8 cbr_flag[VEMO_VENC_CPB_COUNT];
    u32 initial_cpb_removal_delay_length_minus1;
    u32 cpb_removal_delay_length_minus1;
    u32 dpb_output_delay_length_minus1;
    u8 time_offset_length;
} VencH264Hrd;

typedef struct VencH264Vui {
    VencVuiAspectRatio aspect;
    VencVuiTiming timing;
    VencVuiVideoSignal signal;
    VencH264Hrd hrd;
    u8 low_delay_hrd_flag;
    u8 pic_struct_present_flag;
    u32 max_num_reorder_frames;
    u32 max_dec_frame_buffering;
} VencH264Vui;

/* The header is not checked. */
typedef struct VencH264VuiParam {
    VencParamHeader header;
    VencH264Vui vui;
} VencH264VuiParam;
VEMO_ASSERT_SIZE(VencH264VuiParam, 112);
VEMO_ASSERT_OFFSET(VencH264VuiParam, vui.signal, 28);
VEMO_ASSERT_OFFSET(VencH264VuiParam, vui.hrd.time_offset_length, 96);

typedef struct VencH265SubLayerHrd {
    u32 bit_rate_value_minus1[VEMO_VENC_CPB_COUNT];
    u32 cpb_size_value_minus1[VEMO_VENC_CPB_COUNT];
    u32 cpb_size_du_value_minus1[VEMO_VENC_CPB_COUNT];
    u32 bit_rate_du_value_minus1[VEMO_VENC_CPB_COUNT];
    u8 cbr_flag[VEMO_VENC_CPB_COUNT];
} VencH265SubLayerHrd;

/* Everything after the first two flags is taken only when one of them is set. */
typedef struct VencH265Hrd {
    u8 nal_hrd_parameters_present_flag;
    u8 vcl_hrd_parameters_present_flag;
    u8 sub_pic_hrd_params_present_flag;
    u32 tick_divisor_minus2;
    u32 du_cpb_removal_delay_increment_length_minus1;
    u8 sub_pic_cpb_params_in_pic_timing_sei_flag;
    u32 dpb_output_delay_du_length_minus1;
    u32 bit_rate_scale;
    u32 cpb_size_scale;
    u32 cpb_size_du_scale;
    u32 initial_cpb_removal_delay_length_minus1;
    u32 au_cpb_removal_delay_length_minus1;
    u32 dpb_output_delay_length_minus1;
    u8 fixed_pic_rate_general_flag[VEMO_VENC_SUB_LAYER_COUNT];
    u8 fixed_pic_rate_within_cvs_flag[VEMO_VENC_SUB_LAYER_COUNT];
    u8 low_delay_hrd_flag[VEMO_VENC_SUB_LAYER_COUNT];
    u32 elemental_duration_in_tc_minus1[VEMO_VENC_SUB_LAYER_COUNT];
    u32 cpb_cnt_minus1[VEMO_VENC_SUB_LAYER_COUNT];
    VencH265SubLayerHrd nal;
    VencH265SubLayerHrd vcl;
} VencH265Hrd;

typedef struct VencH265Vui {
    VencVuiAspectRatio aspect;
    VencVuiTiming timing;
    u8 poc_proportional_to_timing_flag;
    u32 num_ticks_poc_diff_one_minus1;
    u8 hrd_parameters_present_flag;
    u8 reserved[3];
    VencVuiVideoSignal signal;
    VencH265Hrd hrd;
    u8 bitstream_restriction_flag;
    u8 tiles_fixed_structure_flag;
    u8 motion_vectors_over_pic_boundaries_flag;
    u8 restricted_ref_pic_lists_flag;
    u32 min_spatial_segmentation_idc;
    u32 max_bytes_per_pic_denom;
    u32 max_bits_per_min_cu_denom;
} VencH265Vui;

/* The header is not checked. */
typedef struct VencH265VuiParam {
    VencParamHeader header;
    VencH265Vui vui;
} VencH265VuiParam;
VEMO_ASSERT_SIZE(VencH265VuiParam, 288);
VEMO_ASSERT_OFFSET(VencH265VuiParam, vui.signal, 40);
VEMO_ASSERT_OFFSET(VencH265VuiParam, vui.hrd.fixed_pic_rate_general_flag, 92);
VEMO_ASSERT_OFFSET(VencH265VuiParam, vui.bitstream_restriction_flag, 272);

enum { VEMO_VENC_SEI_BUFFERING_PERIOD = 0, VEMO_VENC_SEI_PIC_TIMING = 1 };

typedef struct VencH264BufferingPeriod {
    u32 initial_cpb_removal_delay[VEMO_VENC_CPB_COUNT];
    u32 initial_cpb_removal_delay_offset[VEMO_VENC_CPB_COUNT];
} VencH264BufferingPeriod;

typedef struct VencH264PicTiming {
    u32 cpb_removal_delay;
    u32 dpb_output_delay;
} VencH264PicTiming;

/* Version 1. */
typedef struct VencH264SeiParam {
    VencParamHeader header;
    u32 payloadType; /* VEMO_VENC_SEI_*; for a read, the payload wanted */
    union {
        VencH264BufferingPeriod bufferingPeriod;
        VencH264PicTiming picTiming;
    };
} VencH264SeiParam;
VEMO_ASSERT_SIZE(VencH264SeiParam, 44);

typedef struct VencH265BufferingPeriod {
    u8 irap_cpb_params_present_flag;
    u32 cpb_delay_offset;
    u32 dpb_delay_offset;
    u8 concatenation_flag;
    u32 au_cpb_removal_delay_delta_minus1;
    u32 initial_cpb_removal_delay[VEMO_VENC_CPB_COUNT];
    u32 initial_cpb_removal_offset[VEMO_VENC_CPB_COUNT];
    u32 initial_alt_cpb_removal_delay[VEMO_VENC_CPB_COUNT];
    u32 initial_alt_cpb_removal_offset[VEMO_VENC_CPB_COUNT];
} VencH265BufferingPeriod;

typedef struct VencH265PicTiming {
    u32 au_cpb_removal_delay_minus1;
    u32 pic_dpb_output_delay;
    u32 pic_dpb_output_du_delay;
    u32 num_decoding_units_minus1;
    u8 du_common_cpb_removal_delay_flag;
    u32 du_common_cpb_removal_delay_increment_minus1;
    u32 num_nalus_in_du_minus1[4];
    u32 du_cpb_removal_delay_increment_minus1[4];
} VencH265PicTiming;

/* Version 1. */
typedef struct VencH265SeiParam {
    VencParamHeader header;
    u32 payloadType; /* VEMO_VENC_SEI_*; for a read, the payload wanted */
    union {
        VencH265BufferingPeriod bufferingPeriod;
        VencH265PicTiming picTiming;
    };
} VencH265SeiParam;
VEMO_ASSERT_SIZE(VencH265SeiParam, 96);

#endif
