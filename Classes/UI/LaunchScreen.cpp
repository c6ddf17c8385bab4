#include "Classes/UI/LaunchScreen.h"
#include <algorithm>
#include <sys/stat.h>
#include "Classes/UI/OrientationSupport.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Platform/Host/HostView.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"

namespace
{
struct LaunchScreenRecord
{
    bool shown = false;
    HostView* view = nullptr;
    std::string imageFile;
    bool indicator = false;
};
LaunchScreenRecord s_Launch;

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}
}

LaunchScreenState LaunchScreenStateFor(const LaunchScreenInputs& in)
{
    LaunchScreenState s;
    s.portraitSupported = in.portraitSupported;
    s.upsideDownSupported = in.upsideDownSupported;
    s.landscapeRightSupported = in.landscapeRightSupported;
    s.landscapeLeftSupported = in.landscapeLeftSupported;
    s.launchScreenRotates = in.idiom != 0 || in.width == 736 || in.height == 736;
    const std::string wanted = in.idiom == 0 ? "LaunchScreen-iPhone" : "LaunchScreen-iPad";
    s.usesLaunchStoryboard = in.storyboardName && in.osAtLeast80 && wanted == in.storyboardName;
    const bool anyPortrait = s.portraitSupported || s.upsideDownSupported;
    s.launchScreenOrientation = s.usesLaunchStoryboard && !anyPortrait ? 3 : 1;
    if (!s.launchScreenRotates)
    {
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
    HostKeyValueFile& plist = HostInfoPlist();
    LaunchScreenInputs in = {};
    in.idiom = HostDevice().idiom;
    in.width = HostScreen::Main()->bounds.width;
    in.height = HostScreen::Main()->bounds.height;
    in.scale = HostScreen::Main()->scale;
    in.osAtLeast70 = ShellState().osAtLeast70;
    in.osAtLeast80 = ShellState().osAtLeast80;
    if (const std::vector<std::string>* list = plist.FindList("UISupportedInterfaceOrientations"))
    {
        for (const std::string& o : *list)
        {
            in.portraitSupported |= o == "UIInterfaceOrientationPortrait";
            in.upsideDownSupported |= o == "UIInterfaceOrientationPortraitUpsideDown";
            in.landscapeRightSupported |= o == "UIInterfaceOrientationLandscapeRight";
            in.landscapeLeftSupported |= o == "UIInterfaceOrientationLandscapeLeft";
        }
    }
    in.storyboardName = LaunchStoryboardName();
    const LaunchScreenState state = LaunchScreenStateFor(in);
    const int orientation = state.launchScreenRotates ? 1 : state.launchScreenOrientation;
    s_Launch.imageFile = LaunchImageFileName(in, state, orientation) + ".png";
    const std::string path = ShellBundlePathString() + "/" + s_Launch.imageFile;
    if (!FileExists(path))
        s_Launch.imageFile.clear();  // no launch image: the launch screen stays empty
    s_Launch.view = new HostView(in.width, in.height);
    if (window)
    {
        window->AddSubview(s_Launch.view);
        window->BringSubviewToFront(s_Launch.view);
    }
    s_Launch.shown = true;
}

void HideLaunchScreen()
{
    delete s_Launch.view;
    s_Launch.view = nullptr;
    s_Launch.shown = false;
}

bool IsLaunchScreenShown()
{
    return s_Launch.shown;
}

const std::string& LaunchScreenImageFile()
{
    return s_Launch.imageFile;
}

void ShowActivityIndicator(HostView*, int style)
{
    if (!s_Launch.indicator && style >= 0)
        s_Launch.indicator = true;
}

void HideActivityIndicator()
{
    s_Launch.indicator = false;
}

bool IsActivityIndicatorShown()
{
    return s_Launch.indicator;
}
