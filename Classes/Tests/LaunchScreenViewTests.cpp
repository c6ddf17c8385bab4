// The launch screen through its real view and controller: the image or storyboard view it shows for the device,
// screen, scale, system and orientations, the turn it is drawn in, the player told the screen's size, and the
// activity indicator centred on its parent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/LaunchScreen.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Platform/Host/HostScreen.h"
#include "Runtime/PlayerPlatform/ApplicationInfo.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"

namespace
{
// A PNG's signature and header chunk: all the image lookups read.
void WritePngHeader(const std::string& path, uint32_t width, uint32_t height)
{
    // 33 bytes are the 8 of the signature, the chunk's length and name of 4 each, its 13 bytes of
    // data and a checksum of 4, which stays zero here.
    unsigned char bytes[33] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG numbers have their highest byte first: a width of 4 becomes 0, 0, 0, 4 at bytes 16 to
    // 19, and the height follows at 20 to 23.
    for (int i = 0; i < 4; ++i)
    {
        bytes[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    // A depth of 8 bits and colour type 6, which is RGB with alpha.
    bytes[24] = 8;
    bytes[25] = 6;
    // The unnamed stream closes at the end of the statement, so the file is on disk before a
    // lookup opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// What Lookup answers for the storyboard's name; null means the app names none. It is a global
// because Lookup is a plain function.
const char* s_Storyboard = nullptr;
// Every other key is answered with null. The key is compared by its content, since the pointer
// itself says nothing.
const char* Lookup(const char* key)
{
    return std::string(key) == "UILaunchStoryboardName" ? s_Storyboard : nullptr;
}

// Bundle path, device facts, shell state, screen and property list are shared by the whole
// process. What a test replaces is saved before and put back after, so the tests do not depend on
// their order.
class LaunchScreenViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-launch-XXXXXX";
        bundle = mkdtemp(pattern);
        savedBundle = ShellBundlePathString();
        SetShellBundlePath(bundle);
        // Copies, not references: the tests write through HostDevice() and ShellState() into the
        // originals.
        savedFacts = HostDevice();
        savedShell = ShellState();
        SetInfoPlistLookup(&Lookup);
        s_Storyboard = nullptr;
    }
    void TearDown() override
    {
        // The views go first, while the bundle and screen they were made for are still set.
        HideActivityIndicator();
        HideLaunchScreen();
        HostInfoPlist() = HostKeyValueFile();
        SetInfoPlistLookup(nullptr);
        HostDevice() = savedFacts;
        ShellState() = savedShell;
        SetShellBundlePath(savedBundle);
        HostScreen::Reset();
        std::filesystem::remove_all(bundle);
    }
    // Sets all that the choice of an image depends on: the kind of device, the screen, the
    // system's age and the orientations.
    void Device(int idiom, double width, double height, double scale, bool os70, bool os80, const char* orientations)
    {
        HostDevice().idiom = idiom;
        HostScreen::ConfigureMain(width, height, scale);
        ShellState().osAtLeast70 = os70;
        ShellState().osAtLeast80 = os80;
        // The list is replaced by an empty one, so no key of an earlier case is left when the new
        // orientations are parsed.
        HostInfoPlist() = HostKeyValueFile();
        std::string error;
        ASSERT_TRUE(HostInfoPlist().Parse(std::string("UISupportedInterfaceOrientations = ") + orientations + "\n", "Info.plist", error)) << error;
    }
    std::string bundle, savedBundle;
    HostDeviceFacts savedFacts;
    VelmoShellState savedShell;
};

TEST_F(LaunchScreenViewTest, TheViewShowsTheImageOrStoryboardChosenForTheDevice)
{
    // All four are in the bundle for every case, so each case has to choose among them. Their size
    // of 4 by 8 fits no screen: the choice goes by the file's name.
    for (const char* file : {"LaunchImage-800-667h@2x.png", "LaunchImage-800-Landscape-736h@3x.png", "LaunchImage-700-Portrait@2x~ipad.png",
                             "LaunchImage-568h@2x.png"})
        WritePngHeader(bundle + "/" + file, 4, 8);
    struct Case
    {
        int idiom;
        double width, height, scale;
        bool os70, os80;
        const char* orientations;
        const char* shown;
        int orientation;
    };
    // The first case finds the @2x file on a screen of scale 3. An app with landscape only gets
    // the Landscape file, and a system older than 7 the name without a system number.
    const Case cases[] = {
        {0, 375, 667, 3, true, true, "[UIInterfaceOrientationPortrait]", "LaunchImage-800-667h@2x.png", 1},
        {0, 414, 736, 3, true, true, "[UIInterfaceOrientationLandscapeLeft, UIInterfaceOrientationLandscapeRight]",
         "LaunchImage-800-Landscape-736h@3x.png", 1},
        {1, 768, 1024, 2, true, true, "[UIInterfaceOrientationPortrait]", "LaunchImage-700-Portrait@2x~ipad.png", 1},
        {0, 320, 568, 2, false, false, "[UIInterfaceOrientationPortrait]", "LaunchImage-568h@2x.png", 1},
        // No such file: the launch screen is empty.
        {0, 320, 480, 2, true, true, "[UIInterfaceOrientationPortrait]", "", 1},
    };
    for (const Case& c : cases)
    {
        Device(c.idiom, c.width, c.height, c.scale, c.os70, c.os80, c.orientations);
        // A launch screen can be shown without a window.
        ShowLaunchScreen(nullptr);
        ASSERT_TRUE(IsLaunchScreenShown());
        EXPECT_EQ(LaunchScreenImageFile(), c.shown) << c.width << "x" << c.height;
        SplashScreen* view = SplashScreen::Instance();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->ImageView(), nullptr);
        // The image view exists in every case; only its image is missing when no file fits.
        EXPECT_EQ(view->ImageView()->image.path.empty(), std::string(c.shown).empty());
        // The image view fills the launch screen.
        EXPECT_EQ(view->ImageView()->bounds.width, view->bounds.width);
        unsigned w = 0, h = 0;
        // The size is in pixels, points times scale: 375 by 667 at 3 is 1125 by 2001.
        GetScreenSize(&w, &h);
        EXPECT_EQ(w, static_cast<unsigned>(c.width * c.scale)) << "the player is told the pixel size";
        EXPECT_EQ(h, static_cast<unsigned>(c.height * c.scale));
        // Taken down in each round, so the next one builds its view for the new device and does
        // not find the old.
        HideLaunchScreen();
        EXPECT_FALSE(IsLaunchScreenShown());
        EXPECT_EQ(SplashScreen::Instance(), nullptr);
    }
}

TEST_F(LaunchScreenViewTest, TheAssetCatalogComesFirstFromSystemSeven)
{
    Device(1, 768, 1024, 2, true, true, "[UIInterfaceOrientationPortrait]");
    WritePngHeader(bundle + "/LaunchImage-700-Portrait@2x~ipad.png", 4, 8);
    std::filesystem::create_directories(bundle + "/AssetCatalog");
    // The loose file fits this device as well, so the catalog's image wins by its rank. Its name
    // is reported without the extension.
    WritePngHeader(bundle + "/AssetCatalog/LaunchImage~iPad.png", 4, 8);
    ShowLaunchScreen(nullptr);
    EXPECT_EQ(LaunchScreenImageFile(), "LaunchImage~iPad");
}

TEST_F(LaunchScreenViewTest, TheStoryboardsViewReplacesTheImageAndLandscapeLeftTurnsTheScreen)
{
    Device(0, 375, 667, 2, true, true, "[UIInterfaceOrientationLandscapeLeft]");
    // A loose image that would fit is there too, to show that the storyboard comes before it.
    WritePngHeader(bundle + "/LaunchImage-800-667h@2x.png", 4, 8);
    std::ofstream(bundle + "/LaunchScreen-iPhone.nib") << "# the storyboard's first view\nview 10 20\nview 1 1\n";
    s_Storyboard = "LaunchScreen-iPhone";
    HostWindow window(HostScreen::Main());
    ShowLaunchScreen(&window);
    SplashScreen* view = SplashScreen::Instance();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(LaunchScreenImageFile(), "LaunchScreen-iPhone");
    ASSERT_NE(view->XibView(), nullptr);
    EXPECT_EQ(view->ImageView(), nullptr) << "no image under the storyboard's view";
    SplashScreenController* controller = SplashScreenController::Instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(window.rootViewController, controller);
    // Landscape left is orientation 4, and the mask of supported orientations has just that bit: 1
    // << 4 = 16.
    EXPECT_EQ(controller->State().launchScreenOrientation, 4);
    EXPECT_EQ(controller->SupportedInterfaceOrientations(), 16u);
    // Drawn for landscape left from portrait: a quarter turn clockwise, and the bounds swapped (w m.a + h m.c, ...).
    EXPECT_NEAR(view->transform.a, 0, 1e-9);
    // Compared with a tolerance, because a quarter turn computed in floating point need not give
    // exactly 0 and -1.
    EXPECT_NEAR(view->transform.b, -1, 1e-9);
    EXPECT_NEAR(view->bounds.width, 667, 1e-9);
    EXPECT_NEAR(view->bounds.height, 375, 1e-9);
    // The storyboard's view follows the launch screen's bounds.
    view->SetNeedsLayout();
    view->LayoutIfNeeded();
    // The nib gives this view 10 and 20, so 667 can only come from the launch screen's bounds.
    EXPECT_NEAR(view->XibView()->bounds.width, 667, 1e-9);
    // A rotation of the device: a screen that does not rotate is turned back to its own orientation.
    const HostTransform quarter = HostTransform::Rotation(M_PI / 2);
    // The launch screen was already turned to landscape, so after the device's own quarter turn
    // its width must still be 667.
    controller->ViewWillTransitionToSize(HostSize{667, 375}, &quarter);
    EXPECT_NEAR(view->bounds.width, 667, 1e-9);
    HideLaunchScreen();
    EXPECT_EQ(window.rootViewController, nullptr) << "the window keeps no removed controller";
}

TEST_F(LaunchScreenViewTest, ABadStoryboardFallsBackToNothingShownWithoutACrash)
{
    Device(0, 375, 667, 2, true, true, "[UIInterfaceOrientationPortrait]");
    // A view needs two numbers and this line has one, so no view can be made from it.
    std::ofstream(bundle + "/LaunchScreen-iPhone.nib") << "view 10\n";
    s_Storyboard = "LaunchScreen-iPhone";
    ShowLaunchScreen(nullptr);
    // The launch screen itself is still made; it only has no view from the storyboard.
    ASSERT_NE(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(SplashScreen::Instance()->XibView(), nullptr);
}

TEST_F(LaunchScreenViewTest, TheIndicatorIsCentredOnItsParentOnlyForAStyle)
{
    // Declared before the indicator is shown, and it outlives it: the indicator is hidden before
    // the test ends.
    HostView parent(375, 667);
    // A style of -1 stands for no indicator, while 0 is already a style.
    ShowActivityIndicator(&parent, -1);
    EXPECT_FALSE(IsActivityIndicatorShown());
    ShowActivityIndicator(&parent, 0);
    ASSERT_TRUE(IsActivityIndicatorShown());
    const ActivityIndicator* indicator = LaunchActivityIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->IsAnimating());
    EXPECT_EQ(indicator->superview, &parent);
    // The centre is the origin plus half the size, which must be half the parent: 375 / 2 = 187.5
    // across and 667 / 2 = 333.5 down.
    EXPECT_DOUBLE_EQ(indicator->origin.x + indicator->bounds.width / 2, 187.5);
    EXPECT_DOUBLE_EQ(indicator->origin.y + indicator->bounds.height / 2, 333.5);
    // Shown again with another style while the first is still up, the call keeps the existing
    // object.
    ShowActivityIndicator(&parent, 1);
    EXPECT_EQ(LaunchActivityIndicator(), indicator) << "only one indicator";
    HideActivityIndicator();
    // Hiding also takes the indicator out of its parent's list, so the parent keeps no pointer to
    // it.
    EXPECT_TRUE(parent.subviews.empty());
}
} // namespace
