// The device's side of the VR splash screen.
#include "Runtime/VR/VRDevice.h"

bool VRDevice::ShouldShowSplashScreen() const
{
    return false;
}

void VRDevice::CreateSplashScreen() {}

void VRDevice::UpdateSplashScreen() {}

void VRDevice::DestroySplashScreen()
{
    m_SplashScreen = nullptr;
}
