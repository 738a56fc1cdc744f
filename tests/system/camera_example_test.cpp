// The camera example, judged by what djpeg makes of its two files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct Rgb {
    int red, green, blue;
};

// Has djpeg decode the JPEG into a PPM beside it and keeps the samples as rows of red, green and
// blue bytes. A failed decode is recorded without ending the constructor; At throws for a pixel
// beyond the samples read.
class Photograph {
public:
    explicit Photograph(const std::string& jpeg) {
        const std::string ppm = jpeg + ".ppm";
        EXPECT_EQ(std::system(("djpeg -strict -outfile " + ppm + " " + jpeg).c_str()), 0);
        std::ifstream file(ppm, std::ios::binary);
        std::string skipped;
        file >> skipped >> width >> height >> skipped;
        // The extractions stop right after the header, as in "P6 640 360 255", and one whitespace
        // byte still stands before the samples. Left in, it would shift each colour by one.
        file.ignore();
        _samples.assign(std::istreambuf_iterator<char>(file), {});
    }

    Rgb At(size_t x, size_t y) const {
        // Patch(2, 1) in a picture 640 wide is x = 282, y = 180, so at = 3 * (180 * 640 + 282) =
        // 346446.
        const size_t at = 3 * (y * width + x);
        return {_samples.at(at), _samples.at(at + 1), _samples.at(at + 2)};
    }
    // The middle of one of the chart's patches.
    Rgb Patch(size_t column, size_t row) const { return At(128 + 77 * column, 104 + 76 * row); }

    size_t width = 0;
    size_t height = 0;

private:
    std::vector<unsigned char> _samples;
};

TEST(CameraExample, StartsDarkAndTintedAndEndsExposedAndNeutral) {
    const std::string folder = "camera_pictures";
    // Pictures left by an earlier run could otherwise pass for this one's.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    ASSERT_EQ(std::system((CAMERA " " + folder + " >/dev/null").c_str()), 0);
    const Photograph first(folder + "/first.jpg");
    const Photograph last(folder + "/last.jpg");
    ASSERT_EQ(std::pair(last.width, last.height), std::pair(size_t{640}, size_t{360}));

    const Rgb whiteAtFirst = first.Patch(0, 2);
    EXPECT_LT(whiteAtFirst.green, 60);
    // The tint is a ratio, as the patch is still dark: with blue at 20, red must exceed 30.
    EXPECT_GT(whiteAtFirst.red, 1.5 * whiteAtFirst.blue);

    const Rgb white = last.Patch(0, 2);
    EXPECT_GT(white.green, 140);
    EXPECT_NEAR(white.red, white.green, 8);
    EXPECT_NEAR(white.blue, white.green, 8);

    // The primaries are where the chart has them: nothing is mirrored, and no two colours are swapped.
    const Rgb blue = last.Patch(0, 1), green = last.Patch(1, 1), red = last.Patch(2, 1);
    EXPECT_GT(blue.blue, 2 * std::max(blue.red, blue.green));
    EXPECT_GT(green.green, 2 * std::max(green.red, green.blue));
    EXPECT_GT(red.red, 2 * std::max(red.green, red.blue));
}

}  // namespace
