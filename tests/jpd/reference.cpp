/*
 * Makes test pictures with libjpeg and checks the chip model's decoding against libjpeg's own.
 * MakeJpeg() lets Configure() turn a recipe into encoder settings, then feeds the rows from
 * WritePixels() through the encoder into memory. DifferenceFromReference() reads the same stream
 * with a Reader, which stops at the quantised coefficients, and compares them block by block. Both
 * directions use libjpeg's standard error manager, which ends the process on a fatal error.
 */
#include "tests/jpd/reference.h"

#include <cmath>
#include <cstdio>
#include <random>

// It needs <cstdio> first.
#include <jpeglib.h>

// The library's own table from zig-zag to natural order.
extern "C" const int jpeg_natural_order[];

namespace vemo::test {
namespace {

// Separate DC scans, bands that end mid-block, and three rounds of refinement.
constexpr jpeg_scan_info kManyRefinements[] = {
    {1, {0}, 0, 0, 0, 2},  {2, {1, 2}, 0, 0, 0, 1}, {1, {0}, 1, 17, 0, 3}, {1, {0}, 18, 63, 0, 3},
    {1, {2}, 1, 63, 0, 0}, {1, {1}, 1, 63, 0, 1},   {1, {0}, 1, 63, 3, 2}, {1, {0}, 0, 0, 2, 1},
    {1, {0}, 1, 9, 2, 1},  {1, {0}, 10, 63, 2, 1},  {1, {0}, 1, 63, 1, 0}, {3, {0, 1, 2}, 0, 0, 1, 0},
    {1, {1}, 1, 63, 1, 0},
};

// Indexed by recipe.sampling, so the order must follow the JPD_SAMPLING_* values. Each pair is
// luma's horizontal and vertical factor. Chroma keeps the default 1x1, so {2, 2} means four luma
// blocks and two chroma blocks in an MCU.
constexpr std::pair<int, int> kLumaSamplings[] = {{1, 1}, {1, 1}, {2, 1}, {1, 2}, {2, 2}, {4, 1}};

void Configure(jpeg_compress_struct& encoder, const JpegRecipe& recipe) {
    // The defaults come first because they overwrite the other settings. The colour space follows,
    // since setting it resets the components' sampling factors and table numbers.
    jpeg_set_defaults(&encoder);
    if (recipe.sampling == JPD_SAMPLING_GREY) {
        jpeg_set_colorspace(&encoder, JCS_GRAYSCALE);
    }
    jpeg_set_quality(&encoder, recipe.quality, TRUE);
    std::tie(encoder.comp_info[0].h_samp_factor, encoder.comp_info[0].v_samp_factor) = kLumaSamplings[recipe.sampling];
    encoder.restart_interval = recipe.restartInterval;
    encoder.optimize_coding = recipe.optimised;
    if (recipe.ownCrTables) {
        // Table 0 is luma's, so Cr now shares it while Cb stays on table 1.
        encoder.comp_info[2].quant_tbl_no = encoder.comp_info[2].dc_tbl_no = encoder.comp_info[2].ac_tbl_no = 0;
    }
    if (recipe.crTakesLumaAc) {
        encoder.comp_info[2].ac_tbl_no = 0;
    }
    if (recipe.scans == JpegRecipe::Scans::Progressive) {
        jpeg_simple_progression(&encoder);
    } else if (recipe.scans == JpegRecipe::Scans::ManyRefinements) {
        // The script names components 1 and 2, so it needs a colour picture; libjpeg rejects it
        // for a grey one. Luma AC values start without their low three bits: 13, binary 1101,
        // arrives as 1, then 1, 0 and 1.
        encoder.scan_info = kManyRefinements;
        encoder.num_scans = std::size(kManyRefinements);
    }
    for (int table = 0; table < 2; ++table) {
        // A table marked as sent is left out of the stream. Optimised and progressive coding build
        // new tables and clear the mark, so this matters only for plain baseline.
        encoder.dc_huff_tbl_ptrs[table]->sent_table = recipe.withoutHuffmanTables;
        encoder.ac_huff_tbl_ptrs[table]->sent_table = recipe.withoutHuffmanTables;
    }
}

// Smooth waves with patches of noise, so that there are long runs of zeros as well as full blocks.
void WritePixels(jpeg_compress_struct& encoder, bool flat) {
    // The default seed is fixed, so a recipe gives the same pixels on every call.
    std::minstd_rand random;
    Bytes line(encoder.image_width * 3, 128);
    for (u32 y = 0; y < encoder.image_height; ++y) {
        for (u32 at = 0; at < line.size() && !flat; ++at) {
            const u32 x = at / 3;
            const double wave = 70 * std::sin(x / (5.0 + at % 3 * 4)) * std::cos(y / 11.0);
            // One in four of the 12x10 tiles along a row gets noise of 0 to 99; elsewhere pixels
            // with odd x and y gain 12. The sum stays between 10 and 249, so the cast to u8 can't
            // wrap.
            const int noise = (x / 12 + y / 10) % 4 == 0 ? random() % 100 : x % 2 * (y % 2) * 12;
            line[at] = static_cast<u8>(80 + wave + noise);
        }
        u8* row = line.data();
        jpeg_write_scanlines(&encoder, &row, 1);
    }
}

// The decoder points to _errors inside the same object, so a Reader must not be copied or moved.
class Reader {
public:
    explicit Reader(std::span<const u8> stream) {
        decoder.err = jpeg_std_error(&_errors);
        jpeg_create_decompress(&decoder);
        jpeg_mem_src(&decoder, stream.data(), stream.size());
        jpeg_read_header(&decoder, TRUE);
        // Entropy-decodes all scans, without dequantising or transforming. The arrays belong to
        // the decoder and go away with it.
        _planes = jpeg_read_coefficients(&decoder);
    }
    ~Reader() { jpeg_destroy_decompress(&decoder); }

    const JCOEF* Block(u32 component, u32 column, u32 row) {
        const auto common = reinterpret_cast<j_common_ptr>(&decoder);
        return decoder.mem->access_virt_barray(common, _planes[component], row, 1, FALSE)[0][column];
    }

    jpeg_decompress_struct decoder;

private:
    jpeg_error_mgr _errors;
    jvirt_barray_ptr* _planes;
};

}  // namespace

Bytes MakeJpeg(const JpegRecipe& recipe) {
    jpeg_compress_struct encoder;
    jpeg_error_mgr errors;
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    u8* stream = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &stream, &size);
    encoder.image_width = recipe.width;
    encoder.image_height = recipe.height;
    encoder.input_components = 3;
    encoder.in_color_space = JCS_RGB;
    Configure(encoder, recipe);

    // Passing TRUE would clear the sent marks that Configure() set, and the Huffman tables would
    // be written after all.
    jpeg_start_compress(&encoder, !recipe.withoutHuffmanTables);
    WritePixels(encoder, recipe.flat);
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    // libjpeg allocates the buffer with malloc, and sets the pointer and size when compression
    // finishes. Hence the copy comes after that, and std::free releases the original.
    const Bytes bytes(stream, stream + size);
    std::free(stream);
    return bytes;
}

std::string DifferenceFromReference(std::span<const u8> stream, const sim::JpegDecoders::Picture& picture) {
    Reader reader(stream);
    if (picture.components != static_cast<u32>(reader.decoder.num_components) || picture.blocks.empty()) {
        return "the engine has other components, or no blocks";
    }
    for (size_t index = 0; index < picture.blocks.size(); ++index) {
        const u32 component = picture.ComponentOf(index);
        const jpeg_component_info& info = reader.decoder.comp_info[component];
        const u32 mcu = static_cast<u32>(index / picture.BlocksPerMcu());
        // Luma blocks come first in an MCU, row by row. In 4:2:0 with four MCUs across, index 9 is
        // MCU 1, place 3, which gives column 3, row 1. Chroma has one block per MCU, so its place
        // is 0.
        const u32 place = component == 0 ? index % picture.BlocksPerMcu() : 0;
        const u32 column = mcu % picture.mcusAcross * info.h_samp_factor + place % info.h_samp_factor;
        const u32 row = mcu / picture.mcusAcross * info.v_samp_factor + place / info.h_samp_factor;
        // Blocks that only pad the last MCUs are skipped. A 4:2:0 picture 40 pixels wide has five
        // luma columns but six in its MCUs.
        for (u32 k = 0; k < 64 && column < info.width_in_blocks && row < info.height_in_blocks; ++k) {
            if (picture.quantisers[component][k] != info.quant_table->quantval[k]) {
                return sim::Format("quantiser %u of component %u", k, component);
            }
            // The engine's coefficients are in zig-zag order and libjpeg's in natural order, so k
            // = 2 is looked up at 8. The quantisers above are in natural order on both sides and
            // need no mapping.
            if (picture.blocks[index][k] != reader.Block(component, column, row)[jpeg_natural_order[k]]) {
                return sim::Format("coefficient %u of block %u, %u of component %u", k, column, row, component);
            }
        }
    }
    return "";
}

void ReadCoefficientsWithReference(std::span<const u8> stream) {
    const Reader reader(stream);
}

}  // namespace vemo::test
