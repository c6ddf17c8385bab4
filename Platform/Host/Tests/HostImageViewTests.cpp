// The image lookup's header reading: a good PNG gives its size, and a file that is there but gives no image says
// why, while a missing one is no fault at all.
#include "Platform/Host/HostImageView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
class HostImageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the six X's, so the pattern must be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/velmo-host-image-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder + "/" + name;
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // bytes are on disk before the path goes back to the caller.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string folder;
};

// The signature, the header chunk's length and name, then width and height.
std::string PngHeader(const std::string& width, const std::string& height)
{
    // The length 16 is spelled out because the literal holds zero bytes, at which a plain C string
    // would stop after 8. It covers 8 signature bytes, 4 for the chunk length (0x0d = 13) and 4
    // for the name; two sides of 4 bytes bring the header to 24.
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + width + height;
}

TEST_F(HostImageViewTest, AFileThatGivesNoImageSaysWhy)
{
    // PNG numbers are big-endian: 0x28 is 40, 0x1e is 30, and 0x80000000 is 2147483648, one more
    // than the largest side allowed.
    const std::string w40("\0\0\0\x28", 4), h30("\0\0\0\x1e", 4), zero("\0\0\0\0", 4), huge("\x80\0\0\0", 4);
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* problem;
    };
    // Each case breaks one thing only. The cut at 19 falls three bytes into the width, and
    // "GIF89a" replaces exactly the first six bytes, so everything behind it keeps its place.
    const Case cases[] = {
        {"empty", "", "it ends after 0 bytes, inside the PNG header"},
        {"cut in the header", PngHeader(w40, h30).substr(0, 19), "it ends after 19 bytes, inside the PNG header"},
        {"no signature", "GIF89a" + PngHeader(w40, h30).substr(6), "it does not start with the PNG signature"},
        {"another first chunk", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT", 16) + w40 + h30, "its first chunk is not the image header (IHDR)"},
        {"a zero side", PngHeader(zero, h30), "its size 0 x 30 is outside 1 to 2147483647 pixels a side"},
        {"a side past the format", PngHeader(w40, huge), "its size 40 x 2147483648 is outside 1 to 2147483647 pixels a side"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string problem;
        EXPECT_TRUE(HostImageAtPath(Write("image.png", c.bytes), problem).Empty());
        EXPECT_EQ(problem, c.problem);
    }
    // A folder does exist under the image's name, so it must be told apart from a missing image
    // and gets a message of its own.
    std::filesystem::create_directory(folder + "/folder.png");
    std::string problem;
    EXPECT_TRUE(HostImageAtPath(folder + "/folder.png", problem).Empty());
    EXPECT_EQ(problem, "it is no file");
}

TEST_F(HostImageViewTest, AGoodImageGivesItsSizeAndAMissingOneNoProblem)
{
    // The text starts non-empty to show that a call without a problem clears what an earlier one
    // left.
    std::string problem = "left over";
    // What follows the sides is no valid PNG data, so the size has to come from the header alone.
    const HostImage image = HostImageAtPath(Write("good.png", PngHeader(std::string("\0\0\0\x28", 4), std::string("\0\0\0\x1e", 4)) + "rest"), problem);
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 30);
    EXPECT_EQ(problem, "");
    problem = "left over";
    EXPECT_TRUE(HostImageAtPath(folder + "/missing.png", problem).Empty());
    EXPECT_EQ(problem, "") << "a missing image is no fault of a file";
    // A name that climbs out of the folder is answered like a missing image: empty, with no
    // problem reported.
    EXPECT_TRUE(HostImageNamed(folder, "../escape", problem).Empty());
    EXPECT_EQ(problem, "");
}
} // namespace
