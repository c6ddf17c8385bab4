// The device's side of the VR splash screen.
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRSplashScreen.h"

bool VRDevice::ShouldShowSplashScreen() const
{
    const VRSplashHooks& hooks = GetVRSplashHooks();
    return hooks.configuredPicture != nullptr && hooks.configuredPicture() != 0;
}

VRSplashParameters VRDevice::DefaultSplashParameters() const
{
    VRSplashParameters parameters;
    parameters.mode = m_Definition->splashMode ^ 1;
    return parameters;
}

void VRDevice::CreateSplashScreen()
{
    if (m_SplashScreen != nullptr)
        return;
    if (m_SplashFactory != nullptr)
        m_SplashScreen = m_SplashFactory(*this);
    else
        m_SplashScreen = VELMO_NEW(VRSplashScreen, kMemVR)(*this, DefaultSplashParameters());
}

void VRDevice::UpdateSplashScreen()
{
    if (m_SplashScreen != nullptr && !m_SplashScreen->Update())
    {
        VELMO_DELETE(m_SplashScreen, kMemVR);
        m_SplashScreen = nullptr;
    }
}

void VRDevice::DestroySplashScreen()
{
    // A splash still showing when the device goes would otherwise hold the first scene's activation for ever.
    if (m_SplashScreen != nullptr)
        m_SplashScreen->Abandon();
    VELMO_DELETE(m_SplashScreen, kMemVR);
    m_SplashScreen = nullptr;
}
