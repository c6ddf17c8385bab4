#include <gtest/gtest.h>
#include <cstdio>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "Runtime/PlayerPlatform/ApplicationInfo.h"
#include "Runtime/PlayerPlatform/PropertyList.h"

namespace
{
const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

std::string Plist(const std::string& body)
{
    // Appended in place: GCC 12 at -O1 takes a temporary's concatenation for an overflowing copy.
    return std::string(kHeader).append("<plist version=\"1.0\">\n").append(body).append("\n</plist>\n");
}

class BundleFolder
{
public:
    BundleFolder()
    {
        char pattern[] = "/tmp/velmo-bundle-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~BundleFolder()
    {
        for (const char* name : {"Info.plist", "embedded.mobileprovision"})
            unlink((path + "/" + name).c_str());
        rmdir(path.c_str());
        SetApplicationBundlePath(nullptr);
    }
    void Write(const char* name, const std::string& contents)
    {
        FILE* file = fopen((path + "/" + name).c_str(), "wb");
        fwrite(contents.data(), 1, contents.size(), file);
        fclose(file);
    }
    // A profile as the signing tools wrap it: binary envelope bytes around the list.
    void WriteProfile(const std::string& body)
    {
        std::string envelope("0\x82\x1f\x91\x06\t*\x86H\x86\xf7\r\x01\x07\x02\xa0", 17);
        Write("embedded.mobileprovision", envelope + Plist(body) + std::string("\xa0\x82\x0b\x00\xff", 5));
    }
    std::string path;
};

TEST(PropertyListTest, ReadsNestedValues)
{
    const std::string text = Plist(
        "<dict>\n <key>Name</key><string>Hex &amp; Tiles</string>\n <key>Count</key><integer>3</integer>\n"
        " <!-- a comment --> <key>On</key><true/>\n <key>List</key><array><string>a</string><false/><dict/></array>\n"
        " <key>Empty</key><string/>\n</dict>");
    PropertyListNode* root = ParsePropertyList(text.c_str(), text.size());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Find("Name")->Text(), core::string("Hex & Tiles"));
    EXPECT_EQ(root->Find("Count")->GetKind(), PropertyListNode::kInteger);
    EXPECT_TRUE(root->Find("On")->BoolValue());
    ASSERT_EQ(root->Find("List")->Count(), 3u);
    EXPECT_FALSE(root->Find("List")->At(1)->BoolValue());
    EXPECT_EQ(root->Find("List")->At(2)->GetKind(), PropertyListNode::kDictionary);
    EXPECT_TRUE(root->Find("Empty")->Text().empty());
    EXPECT_EQ(root->Find("Missing"), nullptr);
    DeletePropertyList(root);
}

TEST(PropertyListTest, MalformedTextGivesNoList)
{
    for (const char* text : {"", "<plist>", "<plist><dict><key>a</key></dict></plist>", "<plist><string>x</plist>",
                             "<plist><dict><string>no key</string></dict></plist>", "<plist><array><weird/></array></plist>",
                             "<plist><string>&bogus;</string></plist>", "<notplist/>"})
        EXPECT_EQ(ParsePropertyList(text, strlen(text)), nullptr) << text;
    std::string deep = "<plist>";
    for (int i = 0; i < 10000; ++i)
        deep += "<array>";
    EXPECT_EQ(ParsePropertyList(deep.c_str(), deep.size()), nullptr);
}

// Truncations and bit flips of a real-looking profile: never a crash, and a failed parse reads as
// a store distribution.
TEST(PropertyListTest, FuzzedProfilesNeverCrash)
{
    const std::string text = Plist(
        "<dict><key>ProvisionedDevices</key><array><string>00008030-001A</string></array>"
        "<key>Entitlements</key><dict><key>get-task-allow</key><true/></dict><key>TeamName</key><string>Hex</string></dict>");
    std::mt19937 random(24);
    for (int round = 0; round < 4000; ++round)
    {
        std::string mutated = text.substr(0, random() % (text.size() + 1));
        if (round % 2 == 1)
        {
            mutated = text;
            for (int flips = 0; flips < 3; ++flips)
                mutated[random() % mutated.size()] ^= static_cast<char>(1u << (random() % 8));
        }
        PropertyListNode* root = ParsePropertyList(mutated.data(), mutated.size());
        const int32_t type = DistributionTypeForProfile(root);
        EXPECT_TRUE(type >= 1 && type <= 4);
        if (root == nullptr)
        {
            EXPECT_EQ(type, 1);
        }
        DeletePropertyList(root);
    }
}

TEST(ApplicationInfoTest, NoProfileIsAStoreBuild)
{
    BundleFolder bundle;
    SetApplicationBundlePath(bundle.path.c_str());
    EXPECT_EQ(DistributionTypeOf(), kDistributionStore);
    EXPECT_STREQ(InstallStoreName(), "Apple Store");
    EXPECT_EQ(ReadProvisioningProfile(), nullptr);
}

TEST(ApplicationInfoTest, ProfileGivesItsDistributionType)
{
    struct Case
    {
        const char* body;
        int32_t type;
    };
    const Case cases[] = {
        {"<dict><key>ProvisionedDevices</key><array/></dict>", 1},
        {"<dict><key>ProvisionsAllDevices</key><true/></dict>", 4},
        {"<dict><key>ProvisionedDevices</key><array><string>d</string></array><key>Entitlements</key><dict><key>get-task-allow</key><true/></dict></dict>", 2},
        {"<dict><key>ProvisionedDevices</key><array><string>d</string></array><key>Entitlements</key><dict><key>get-task-allow</key><false/></dict></dict>", 3},
        {"<dict><key>ProvisionedDevices</key><array><string>d</string></array></dict>", 1},
    };
    for (const Case& c : cases)
    {
        BundleFolder bundle;
        bundle.WriteProfile(c.body);
        SetApplicationBundlePath(bundle.path.c_str());
        EXPECT_EQ(DistributionTypeOf(), c.type) << c.body;
        EXPECT_STREQ(InstallStoreName(), c.type == 1 ? "Apple Store" : "") << c.body;
    }
}

TEST(ApplicationInfoTest, BundleVersionFallsBackToTheBuildNumber)
{
    BundleFolder bundle;
    bundle.Write("Info.plist", Plist("<dict><key>CFBundleIdentifier</key><string>com.example.hex</string>"
                                     "<key>CFBundleVersion</key><string>417</string>"
                                     "<key>UILaunchStoryboardName</key><string>LaunchScreen</string></dict>"));
    SetApplicationBundlePath(bundle.path.c_str());
    EXPECT_STREQ(BundleIdentifier(), "com.example.hex");
    EXPECT_STREQ(BundleVersionString(), "417");
    EXPECT_STREQ(ApplicationInfoPlistValue("UILaunchStoryboardName"), "LaunchScreen");
    EXPECT_EQ(ApplicationInfoPlistValue("UIStatusBarHidden"), nullptr);

    bundle.Write("Info.plist", Plist("<dict><key>CFBundleShortVersionString</key><string>1.2</string>"
                                     "<key>CFBundleVersion</key><string>417</string></dict>"));
    SetApplicationBundlePath(bundle.path.c_str());
    EXPECT_STREQ(BundleVersionString(), "1.2");

    // A platform that reads Info.plist itself answers instead of the property list.
    SetInfoPlistLookup([](const char* key) -> const char* { return std::string(key) == "CFBundleVersion" ? "9" : nullptr; });
    EXPECT_STREQ(BundleVersionString(), "9");
    EXPECT_EQ(ApplicationInfoPlistValue("UILaunchStoryboardName"), nullptr);
    SetInfoPlistLookup(nullptr);
    EXPECT_STREQ(BundleVersionString(), "1.2");
}
}
