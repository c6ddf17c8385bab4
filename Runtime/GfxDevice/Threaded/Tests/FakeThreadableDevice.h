// Test helper: the recording device of the device-layer tests with what the threaded tests watch: a log
// of calls (presents, ownership, attach with the calling thread's name, uploads, cull modes with the
// worker's playback depth), a settable IsValidState and the installed back-end builder that makes it.
#pragma once
#include <pthread.h>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

class FakeThreadableDevice : public RecordingGfxDevice
{
public:
    FakeThreadableDevice() { SetRenderer(kRendererOpenGLES3); }

    void Log(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_LogMutex);
        calls.push_back(line);
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(m_LogMutex);
        return calls;
    }

    bool IsValidState() override { return validState; }
    void PresentFrame() override { Log("PresentFrame"); }
    void PresentFrameForDisplay(int display) override { Log("PresentFrameForDisplay(" + std::to_string(display) + ")"); }
    void AcquireThreadOwnership() override { Log("Acquire"); }
    void ReleaseThreadOwnership() override { Log("Release"); }
    void OnClientAttach(bool onThread) override
    {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        Log(std::string("OnClientAttach(") + (onThread ? "true" : "false") + ") on " + name);
    }
    void UploadTexture2D(int32_t textureID, const GfxTextureUpload& upload) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(upload.data);
        uploads.push_back(std::vector<uint8_t>(bytes, bytes + upload.dataSize));
        Log("UploadTexture2D(" + std::to_string(textureID) + ")");
    }
    GpuProgram* CreateGpuProgram(int programType, const char* source, size_t length, const void*) override
    {
        programs.push_back({programType, std::string(source, length)});
        programTerminators.push_back(source[length]);
        return nullptr;
    }
    void SetForceCullMode(int mode) override
    {
        RecordingGfxDevice::SetForceCullMode(mode);
        cullModes.push_back({mode, watchedWorker != nullptr ? watchedWorker->GetDisplayListDepth() : -1});
    }

    bool validState = true;
    GfxDeviceWorker* watchedWorker = nullptr;
    std::vector<std::string> calls;
    std::vector<std::vector<uint8_t>> uploads;
    std::vector<std::pair<int, int>> cullModes;
    // Each program asked for: its type and bytes, and the byte after them (a GLSL text is read up to its NUL).
    std::vector<std::pair<int, std::string>> programs;
    std::vector<char> programTerminators;

    // The back-end builder the tests install: a fresh fake (kept in Last()), or none when refused.
    static FakeThreadableDevice*& Last()
    {
        static FakeThreadableDevice* s_Last = nullptr;
        return s_Last;
    }
    static bool& Refuse()
    {
        static bool s_Refuse = false;
        return s_Refuse;
    }
    static GfxDevice* Build(int, uint32_t)
    {
        if (Refuse())
            return nullptr;
        Last() = VELMO_NEW(FakeThreadableDevice, kMemGfxDevice)();
        return Last();
    }

private:
    std::mutex m_LogMutex;
};
