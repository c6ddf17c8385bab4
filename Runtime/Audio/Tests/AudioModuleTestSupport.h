// The audio tests' fixture with the audio module installed: the module is installed with the audio manager's class
// start, which a test program without the engine's start does not run.
#pragma once
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/BaseClasses/IAudio.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"

class AudioModuleTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        m_Installed = GetAudioInterface() == nullptr;
        if (m_Installed)
            InstallAudioModule();
    }
    void TearDown() override
    {
        if (m_Installed)
            UninstallAudioModule();
        AudioTest::TearDown();
    }
    IAudio& Audio()
    {
        IAudio* audio = GetAudioInterface();
        EXPECT_NE(audio, nullptr);
        return *audio;
    }
    bool m_Installed = false;
};
