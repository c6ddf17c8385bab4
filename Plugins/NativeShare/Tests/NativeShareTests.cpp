// The share sheet and alert entry points: the items each entry becomes, the missing-file alert, the Base64 pattern.
#include "Plugins/NativeShare/NativeShare.h"

#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Presenter/Presenter.h"
#include "Runtime/Graphics/ImageConversion/ImageEncoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace
{
// Gives each test a folder of its own and an empty presenter record. The tests never look at a
// real sheet or alert: they compare the JSON texts that presenter::Recorded() collects, in the
// order the plug-in presented them.
class NativeShareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's name over the X's, so the pattern has to be a writable array
        // and not a literal.
        char pattern[] = "/tmp/velmo-share-XXXXXX";
        folder = mkdtemp(pattern);
        presenter::Configure({});
    }
    void TearDown() override
    {
        presenter::Configure({});
        std::system(("rm -rf " + folder).c_str());
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A real encoded picture of 2 by 3 pixels. The sides differ so that a swap of width and height
    // would show in the expected item.
    std::string PngBytes()
    {
        const uint8_t pixels[2 * 3 * 4] = {};
        dynamic_array<uint8_t> encoded;
        EXPECT_TRUE(WritePNG(pixels, 2, 3, 8, kTexFormatRGBA32, encoded, &AppendEncodedBytes));
        // Built from pointer and size because PNG data holds zero bytes, at which a C string would
        // end.
        return std::string(reinterpret_cast<const char*>(encoded.data()), encoded.size());
    }
    void Share(const char* text, const char* subject, const char* paths)
    {
        NativeShareSheetConfig config{text, subject, paths};
        NativeShare_ShowShareSheet(&config);
    }
    std::string folder;
};

TEST_F(NativeShareTest, EachEntryBecomesItsItem)
{
    const std::string textFile = Write("notes.txt", "plain words");
    const std::string picture = Write("picture.png", PngBytes());
    // Base64 of "hello!" (no picture) and of the PNG's bytes.
    const std::string helloBase64 = "aGVsbG8h";
    // Encoded here by hand since the plug-in only decodes. Three bytes form a 24-bit group read as
    // four 6-bit indexes: "hel" is 0x68656C and gives "aGVs". One byte left over ends in "==", two
    // in "=".
    std::string pngBase64;
    {
        static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const std::string bytes = PngBytes();
        for (size_t i = 0; i < bytes.size(); i += 3)
        {
            // The cast to uint8_t comes first: a PNG starts with 0x89, which as a signed char
            // would spread its sign bit over the whole group.
            uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
            if (i + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
            if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
            pngBase64 += kAlphabet[(group >> 18) & 63];
            pngBase64 += kAlphabet[(group >> 12) & 63];
            pngBase64 += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
            pngBase64 += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
        }
    }
    struct Case
    {
        std::string entry;
        std::string item;
    };
    // The cases follow the branches of the entry test: address, Base64, file on disk. Data that is
    // no picture stays a file item carrying the entry itself, even when it was valid Base64; a
    // picture from Base64 carries the word "base64" in place of its long text.
    const std::vector<Case> cases = {
        {"http://127.0.0.1:1/never-fetched.png", R"({"url": "http://127.0.0.1:1/never-fetched.png"})"},
        {"https://x/y", R"({"url": "https://x/y"})"},
        {textFile, R"({"file": ")" + textFile + R"("})"},
        {picture, R"({"image": ")" + picture + R"(", "width": 2, "height": 3})"},
        {helloBase64, R"({"file": "aGVsbG8h"})"},
        {pngBase64, R"({"image": "base64", "width": 2, "height": 3})"},
    };
    for (const Case& c : cases)
    {
        // Empties the record, so that each case finds exactly its own sheet at index 0.
        presenter::Configure({});
        Share(nullptr, nullptr, c.entry.c_str());
        ASSERT_EQ(presenter::Recorded().size(), 1u) << c.entry;
        EXPECT_EQ(presenter::Recorded()[0], R"({"kind": "share-sheet", "subject": "", "items": [)" + c.item + "]}") << c.entry;
    }
}

TEST_F(NativeShareTest, TextOnlyGivesOneItemAndAnEmptyTextNone)
{
    Share("look", "subject", "");
    // Null paths and the "" of the call before both skip the entry loop, so neither raises an
    // alert.
    Share("", nullptr, nullptr);
    ASSERT_EQ(presenter::Recorded().size(), 2u);
    EXPECT_EQ(presenter::Recorded()[0], R"({"kind": "share-sheet", "subject": "subject", "items": [{"text": "look"}]})");
    EXPECT_EQ(presenter::Recorded()[1], R"({"kind": "share-sheet", "subject": "", "items": []})") << "the sheet opens even empty";
}

TEST_F(NativeShareTest, AMissingFileShowsTheErrorAlertAndTheOtherEntriesStay)
{
    const std::string missing = folder + "/gone.png";
    // Splits into five entries, three of them empty: before the first ";", between the two in the
    // middle and after the last.
    const std::string paths = ";" + missing + ";;http://example.invalid/a;";
    Share(nullptr, nullptr, paths.c_str());
    ASSERT_EQ(presenter::Recorded().size(), 2u) << "one alert, then the sheet; the empty entries add nothing";
    // The alert comes first because it is shown while the entries are still being read; the sheet
    // is presented once after the loop.
    EXPECT_EQ(presenter::Recorded()[0], R"({"kind": "alert", "title": "Error", "message": "Cannot find file )" + missing +
                                            R"(", "buttons": ["OK"], "tag": 0})");
    EXPECT_EQ(presenter::Recorded()[1], R"({"kind": "share-sheet", "subject": "", "items": [{"url": "http://example.invalid/a"}]})");
}

TEST_F(NativeShareTest, AFileNamedLikeBase64IsTakenAsBase64)
{
    // Four alphabet characters: Base64 even when a file of that name exists (the test runs in its folder).
    const std::string name = "abcd";
    // The file holds a picture on purpose: had it been opened, the item would be an image. The
    // expected file item shows that the Base64 test came first and that the three decoded bytes
    // were no picture.
    Write(name, PngBytes());
    const std::string entry = folder + "/" + name;
    EXPECT_FALSE(native_share::IsValidBase64(entry)) << "a path with '/' and '-' is no Base64";
    // Only a bare relative name consists of alphabet characters alone, so the test has to move
    // into the folder. The working directory belongs to the whole process and is set back
    // afterwards.
    std::string kept = std::getenv("PWD") != nullptr ? std::getenv("PWD") : "";
    ASSERT_EQ(chdir(folder.c_str()), 0);
    Share(nullptr, nullptr, name.c_str());
    ASSERT_EQ(presenter::Recorded().size(), 1u);
    EXPECT_EQ(presenter::Recorded()[0], R"({"kind": "share-sheet", "subject": "", "items": [{"file": "abcd"}]})");
    if (!kept.empty())
    {
        EXPECT_EQ(chdir(kept.c_str()), 0);
    }
}

TEST(NativeShareBase64, ThePatternAndTheDecoding)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    // The refused texts fail for different reasons: "abc" and "a.png" by length, "ab:d" by its
    // colon. "a===" counts as two padding characters, which leaves "a=" to be checked, and "=" is
    // not in the alphabet. In "ab=c" the last character is no "=", so no padding is allowed for at
    // all.
    for (const Case& c : {Case{"", true}, Case{"abcd", true}, Case{"ab+/", true}, Case{"abc=", true}, Case{"ab==", true}, Case{"abcdab==", true},
                          Case{"abc", false}, Case{"a===", false}, Case{"ab=c", false}, Case{"a.png", false}, Case{"ab:d", false},
                          Case{"abcd ", false}, Case{"=abc", false}})
        EXPECT_EQ(native_share::IsValidBase64(c.text), c.valid) << c.text;
    EXPECT_EQ(native_share::DecodeBase64("aGVsbG8h"), "hello!");
    // Three characters carry 18 bits: two whole bytes come out, the two spare bits are dropped,
    // and the "=" ends the decoding.
    EXPECT_EQ(native_share::DecodeBase64("aGk="), "hi");
}

TEST_F(NativeShareTest, AlertNullFieldsReadAsEmptyAndATabletShowsAPopover)
{
    NativeShareAlertConfig alert{nullptr, nullptr};
    NativeShare_ShowAlert(&alert);
    NativeShare_ShowAlert(nullptr);
    ASSERT_EQ(presenter::Recorded().size(), 1u) << "a missing record shows nothing";
    EXPECT_EQ(presenter::Recorded()[0], R"({"kind": "alert", "title": "", "message": "", "buttons": ["OK"], "tag": 0})");
    HostScreen::ConfigureMain(320, 480, 2);
    const int idiom = HostDevice().idiom;
    // Any idiom other than 0 takes the popover path. The old value returns right after the call,
    // before any ASSERT could leave the test with it changed.
    HostDevice().idiom = 1;
    Share("t", nullptr, nullptr);
    HostDevice().idiom = idiom;
    const HostScreen* screen = HostScreen::Main();
    ASSERT_NE(screen, nullptr);
    char anchor[96];
    // The expected anchor is computed from the screen's own bounds; bounds of 320 by 480 give x
    // 160 and y 120.
    std::snprintf(anchor, sizeof(anchor), R"("popover": {"x": %g, "y": %g})", screen->bounds.width / 2, screen->bounds.height / 4);
    EXPECT_NE(presenter::Recorded().back().find(anchor), std::string::npos) << presenter::Recorded().back();
}
} // namespace
