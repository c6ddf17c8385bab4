// The launch screen shown from launch until the first frame: the launch storyboard's view or the
// launch image chosen for the device, screen size, scale and orientation, and an optional
// activity indicator over it.
#pragma once
#include <string>

class ActivityIndicator;
class HostWindow;
class HostView;

struct LaunchScreenInputs
{
    int idiom;                  // 0 phone, 1 tablet, other values other idioms
    double width, height;       // main screen bounds in points
    double scale;
    bool osAtLeast70, osAtLeast80;
    bool portraitSupported, upsideDownSupported, landscapeRightSupported, landscapeLeftSupported;
    const char* storyboardName;  // LaunchStoryboardName(), may be null
};

struct LaunchScreenState
{
    bool usesLaunchStoryboard;
    bool launchScreenRotates;
    int launchScreenOrientation;
    bool portraitSupported, upsideDownSupported, landscapeRightSupported, landscapeLeftSupported;
};

// Decides the launch screen's state for the inputs (steps of the controller's creation).
LaunchScreenState LaunchScreenStateFor(const LaunchScreenInputs& inputs);
// The asset-catalog name tried first (from system 7.0 on), and the bundle PNG's name.
std::string LaunchImageAssetName(const LaunchScreenInputs& inputs);
std::string LaunchImageFileName(const LaunchScreenInputs& inputs, const LaunchScreenState& state, int orientation);
// Mask of the supported flags (bit 2 portrait, 4 upside down, 8 landscape right, 16 landscape left).
unsigned LaunchScreenSupportedOrientations(const LaunchScreenState& state);

// Shows the launch screen in the window (its controller reads the Info.plist's supported orientations) and hides it
// again, printing "launch screen: <shown>, orientation <n>" and "launch screen removed"; the image file (or the
// storyboard) shown is remembered for tests.
void ShowLaunchScreen(HostWindow* window);
void HideLaunchScreen();
bool IsLaunchScreenShown();
const std::string& LaunchScreenImageFile();

void ShowActivityIndicator(HostView* parent, int style);
void HideActivityIndicator();
bool IsActivityIndicatorShown();
// The indicator while it is shown, else null.
const ActivityIndicator* LaunchActivityIndicator();
