// The launch screen's view and controller: the view shows the launch storyboard's view or the launch image chosen
// for the device, screen size, scale and orientation, and tells the player the screen's size at each orientation;
// the controller makes it, turns it to the orientation it is drawn in and follows rotations.
#pragma once

#include <memory>
#include <string>

#include "Classes/UI/LaunchScreen.h"
#include "Classes/UI/VelmoViewControllerBaseiOS.h"
#include "Platform/Host/HostImageView.h"

class SplashScreen : public HostView
{
public:
    SplashScreen(double width, double height);
    ~SplashScreen() override;
    static SplashScreen* Instance();

    // Tells the player the pixel size and orientation, then shows the storyboard's view or the launch image.
    void updateOrientation(int orientation);
    void LayoutSubviews() override;
    void FreeSubviews();

    // What it shows: the image file's name, or the storyboard's name; empty for nothing.
    const std::string& ShownName() const { return m_ShownName; }
    HostImageView* ImageView() const { return m_ImageView.get(); }
    HostView* XibView() const { return m_XibView.get(); }

private:
    std::unique_ptr<HostImageView> m_ImageView;
    std::unique_ptr<HostView> m_XibView;
    std::string m_ShownName;
};

class SplashScreenController : public VelmoViewControllerBase
{
public:
    SplashScreenController();
    ~SplashScreenController() override;
    static SplashScreenController* Instance();
    static ShellClass* Class();

    void create(HostWindow* window);
    bool ShouldAutorotate() override { return true; }
    unsigned SupportedInterfaceOrientations() override;
    // The rotation handlers installed on the class at init.
    void ViewWillTransitionToSize(HostSize size, const HostTransform* targetTransform) override;
    void WillRotateToInterfaceOrientation(int orientation);
    void DidRotateFromInterfaceOrientation(int orientation);

    // Turns the view to the target orientation (the transform from the controller's orientation) and gives it the
    // bounds the turn makes.
    void ApplyOrientationTransform(int target);

    const LaunchScreenInputs& Inputs() const { return m_Inputs; }
    const LaunchScreenState& State() const { return m_State; }
    HostWindow* Window() const { return m_Window; }

private:
    LaunchScreenInputs m_Inputs = {};
    LaunchScreenState m_State = {};
    HostWindow* m_Window = nullptr;
};
