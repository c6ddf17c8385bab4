/*
 * Works out how the launch screen behaves on a device, names the images to look for, and owns the
 * launch screen and the activity indicator while they are up. The naming and state functions
 * depend on their arguments alone; the splash controller calls LaunchScreenStateFor first and
 * passes the result on to the others. The show and hide functions share one record, in which the
 * launch screen and the indicator come and go independently.
 */
#include "Classes/UI/LaunchScreen.h"
#include <algorithm>
#include <cstdio>
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Platform/Host/HostView.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"

namespace
{
// The two pointers are owned here and null while nothing is shown. The image name outlives the
// launch screen: hiding does not clear it.
struct LaunchScreenRecord
{
    SplashScreenController* controller = nullptr;
    std::string imageFile;
    ActivityIndicator* indicator = nullptr;
};
LaunchScreenRecord s_Launch;

}

LaunchScreenState LaunchScreenStateFor(const LaunchScreenInputs& in)
{
    LaunchScreenState s;
    s.portraitSupported = in.portraitSupported;
    s.upsideDownSupported = in.upsideDownSupported;
    s.landscapeRightSupported = in.landscapeRightSupported;
    s.landscapeLeftSupported = in.landscapeLeftSupported;
    // A phone's launch screen rotates only if one side measures 736 points; on other idioms it
    // does.
    s.launchScreenRotates = in.idiom != 0 || in.width == 736 || in.height == 736;
    const std::string wanted = in.idiom == 0 ? "LaunchScreen-iPhone" : "LaunchScreen-iPad";
    // The null test has to come first, as a std::string cannot be compared with a null pointer.
    s.usesLaunchStoryboard = in.storyboardName && in.osAtLeast80 && wanted == in.storyboardName;
    const bool anyPortrait = s.portraitSupported || s.upsideDownSupported;
    s.launchScreenOrientation = s.usesLaunchStoryboard && !anyPortrait ? 3 : 1;
    if (!s.launchScreenRotates)
    {
        // A fixed screen that may be portrait gives up landscape, so the next test can only pass
        // for landscape-only apps. With a storyboard, left and right together keep right
        // (orientation 3, mask 8); left alone gives orientation 4, mask 16.
        if (anyPortrait)
            s.landscapeLeftSupported = s.landscapeRightSupported = false;
        if (s.landscapeLeftSupported && s.usesLaunchStoryboard)
        {
            if (s.landscapeRightSupported)
                s.landscapeLeftSupported = false;
            else
                s.launchScreenOrientation = 4;
        }
    }
    return s;
}

unsigned LaunchScreenSupportedOrientations(const LaunchScreenState& s)
{
    return (s.portraitSupported ? 2u : 0u) | (s.upsideDownSupported ? 4u : 0u) | (s.landscapeRightSupported ? 8u : 0u) |
           (s.landscapeLeftSupported ? 16u : 0u);
}

std::string LaunchImageAssetName(const LaunchScreenInputs& in)
{
    if (in.idiom == 0)
    {
        if (in.height == 568 || in.width == 568) return "LaunchImage~568h";
        if (in.height == 667 || in.width == 667) return "LaunchImage~667h";
        if (in.height == 736 || in.width == 736) return "LaunchImage~736h";
        return "LaunchImage";
    }
    return in.idiom == 1 ? "LaunchImage~iPad" : "LaunchImage";
}

std::string LaunchImageFileName(const LaunchScreenInputs& in, const LaunchScreenState& s, int orientation)
{
    std::string os = in.osAtLeast70 ? "-700" : "";
    std::string orient;
    if (s.launchScreenRotates)
    {
        const bool portrait = s.portraitSupported || s.upsideDownSupported;
        const bool landscape = s.landscapeLeftSupported || s.landscapeRightSupported;
        if ((orientation == 1 || orientation == 2) && portrait)
            orient = "-Portrait";
        else if ((orientation == 3 || orientation == 4) && landscape)
            orient = "-Landscape";
        else
            orient = portrait ? "-Portrait" : "-Landscape";
    }
    if (in.idiom == 1)
        return "LaunchImage" + os + orient + (std::min(in.scale, 2.0) <= 1 ? "" : "@2x") + "~ipad";
    // Idioms other than the tablet end up here too. A 375x667 phone at scale 2 gives
    // "LaunchImage-800-667h@2x"; a 414x736 one at scale 3 with portrait support gives
    // "LaunchImage-800-Portrait-736h@3x".
    const double sc = std::min(in.scale, 3.0);
    std::string scale = sc <= 1 ? "" : (sc <= 2 ? "@2x" : "@3x");
    std::string height;
    if (in.height == 568 || in.width == 568)
        height = "-568h";
    else if (in.height == 667 || in.width == 667)
    {
        height = "-667h";
        os = "-800";
        if (in.scale > 2)
            scale = "@2x";
    }
    else if (in.height == 736 || in.width == 736)
    {
        height = "-736h";
        os = "-800";
    }
    return "LaunchImage" + os + orient + height + scale;
}

void ShowLaunchScreen(HostWindow* window)
{
    HideLaunchScreen();  // there is only ever one launch screen
    s_Launch.controller = new SplashScreenController();
    // create() makes the view, fills in the state and picks the picture, so the name and state can
    // be read only after it.
    s_Launch.controller->create(window);
    SplashScreen* view = SplashScreen::Instance();
    s_Launch.imageFile = view != nullptr ? view->ShownName() : std::string();
    const LaunchScreenState& state = s_Launch.controller->State();
    printf("launch screen: %s, orientation %d\n", s_Launch.imageFile.empty() ? "none" : s_Launch.imageFile.c_str(),
           state.launchScreenRotates ? ControllerOrientation(s_Launch.controller) : state.launchScreenOrientation);
}

void HideLaunchScreen()
{
    if (s_Launch.controller == nullptr)
        return;
    HostView* view = s_Launch.controller->view;
    if (view != nullptr)
        view->RemoveFromSuperview();
    // Must run before the view is deleted, because its destructor clears the instance pointer.
    if (SplashScreen* splash = SplashScreen::Instance())
        splash->FreeSubviews();
    delete view;
    s_Launch.controller->view = nullptr;
    delete s_Launch.controller;
    s_Launch.controller = nullptr;
    printf("launch screen removed\n");
}

bool IsLaunchScreenShown()
{
    return s_Launch.controller != nullptr;
}

const std::string& LaunchScreenImageFile()
{
    return s_Launch.imageFile;
}

void ShowActivityIndicator(HostView* parent, int style)
{
    // A negative style means no indicator. While one is up, a further call is ignored, its parent
    // and style included.
    if (s_Launch.indicator != nullptr || style < 0)
        return;
    s_Launch.indicator = new ActivityIndicator(style);
    s_Launch.indicator->contentScaleFactor = ScreenScale(HostScreen::Main());
    s_Launch.indicator->show(parent);
}

void HideActivityIndicator()
{
    if (s_Launch.indicator == nullptr)
        return;
    s_Launch.indicator->StopAnimating();
    s_Launch.indicator->RemoveFromSuperview();
    delete s_Launch.indicator;
    s_Launch.indicator = nullptr;
}

bool IsActivityIndicatorShown()
{
    return s_Launch.indicator != nullptr;
}

const ActivityIndicator* LaunchActivityIndicator()
{
    return s_Launch.indicator;
}
