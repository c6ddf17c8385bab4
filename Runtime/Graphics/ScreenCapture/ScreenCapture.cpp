/*
 * Turns a recorded request into a PNG file in two stages. The capturing thread reads the screen's
 * pixels, once for a plain picture or n x n times for a super-sized one, and puts them into a
 * heap-allocated job. A single writer thread then encodes the job, records whether it was stored
 * and deletes it. The request, the pixel source and the camera hooks are plain variables without a
 * lock, so they belong to the capturing thread, while a mutex and a few atomics guard what both
 * threads touch. A new picture is handed over only after the previous write has ended.
 */
#include "Runtime/Graphics/ScreenCapture/ScreenCapture.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Graphics/ImageConversion/ImageEncoding.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"

namespace
{
struct PendingRequest
{
    bool pending = false;
    core::string path{kMemString};
    int32_t superSize = 0;
};
PendingRequest s_Request;
ICaptureScreenshot* s_Capturer = nullptr;
ScreenCaptureSource s_Source = {nullptr, nullptr};
SuperSizeCameraHooks s_Cameras = {nullptr, nullptr, nullptr, nullptr};

// Carries its own path and pixels, so the request can be cleared and recorded anew while the
// writer still works on this picture.
struct ScreenshotJob
{
    core::string path{kMemString};
    Image image;
};

// Set by StoreScreenshot before the writer turns idle, so a thread that has waited for idle reads
// the result of the write it waited for.
std::atomic<bool> s_LastWriteStored{false};
void StoreScreenshot(ScreenshotJob* job);

// The writer thread, started with the first screenshot and kept until the module goes: it takes one
// job at a time. A capture waits while the previous one is still being stored.
class ScreenshotWriter
{
public:
    // A process that never cleaned the module up still ends its writer before the records go.
    ~ScreenshotWriter()
    {
        if (m_Thread.IsRunning())
            Stop();
    }
    // Hands the job over once the writer is idle; false when no thread could be started.
    bool Submit(ScreenshotJob* job)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Idle.wait(lock, [this] { return m_Job == nullptr; });
        if (!m_Thread.IsRunning())
        {
            // After a Stop this is still true; left so, a newly started thread would store one job
            // and then exit.
            m_Quit = false;
            m_Thread.SetName("Screenshot writer");
            // On failure m_Job is still null and the job stays with the caller, which can then
            // store it itself.
            if (!m_Thread.Start(&ThreadMain, this))
                return false;
        }
        m_Job = job;
        // Woken after the lock is dropped, so the writer does not wake only to wait for it.
        lock.unlock();
        m_Work.notify_one();
        return true;
    }
    bool IsBusy()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Job != nullptr;
    }
    void WaitUntilIdle()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Idle.wait(lock, [this] { return m_Job == nullptr; });
    }
    void Stop()
    {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // A job in hand is finished first, so stopping loses no picture. The flag is set under
            // the lock with which the writer tests it, so the wake-up cannot fall between that
            // test and the writer's sleep.
            m_Idle.wait(lock, [this] { return m_Job == nullptr; });
            m_Quit = true;
            m_Work.notify_one();
        }
        // Waited for outside the lock, since the writer needs the mutex to see m_Quit and return.
        m_Thread.WaitForExit(kThreadWaitRequestQuit);
    }

private:
    static void* ThreadMain(void* data)
    {
        ScreenshotWriter& writer = *static_cast<ScreenshotWriter*>(data);
#if defined(SCHED_BATCH)
        // A background encoder: woken by a capture, it must not take the capturing thread's processor
        // from it mid-frame.
        sched_param batch = {};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
#endif
        std::unique_lock<std::mutex> lock(writer.m_Mutex);
        for (;;)
        {
            writer.m_Work.wait(lock, [&] { return writer.m_Job != nullptr || writer.m_Quit; });
            // The wait ends for a job or for m_Quit, so no job here means quit. A job is stored
            // before the flag is obeyed.
            if (writer.m_Job == nullptr)
                return nullptr;
            ScreenshotJob* job = writer.m_Job;
            // Encoding runs unlocked, so IsBusy can answer meanwhile. m_Job stays set until the
            // file is done, which holds the next hand-over back.
            lock.unlock();
            StoreScreenshot(job);
            lock.lock();
            writer.m_Job = nullptr;
            // All are woken because Submit, WaitUntilIdle and Stop wait on the same condition.
            writer.m_Idle.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Work;
    std::condition_variable m_Idle;
    // Null means idle. It is set from the hand-over until the picture is stored, not just until
    // the writer picks it up.
    ScreenshotJob* m_Job = nullptr;
    bool m_Quit = false;
    NativeThread m_Thread;
};

// Built on first use. Asking whether it is busy creates the object but no thread; that starts in
// Submit.
ScreenshotWriter& Writer()
{
    static ScreenshotWriter writer;
    return writer;
}

class CaptureScreenshotImplementation : public ICaptureScreenshot
{
public:
    bool IsRequested() override { return IsScreenshotRequested(); }
    void CaptureNow() override { CaptureScreenshotNow(); }
};

// The module comes up with the engine's runtime initialise pass and goes with its clean-up.
RegisterRuntimeInitializeAndCleanup s_ScreenCaptureModule([](void*) { InitializeScreenCaptureModule(); },
                                                          [](void*) { CleanupScreenCaptureModule(); });

void DefaultScreenSize(int32_t& width, int32_t& height)
{
    unsigned w = 0, h = 0;
    GetScreenSize(&w, &h);
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
}

bool DefaultReadback(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba)
{
    // Without a device the answer is false, and the capture ends with its error message.
    return HasGfxDevice() && GetGfxDevice().CaptureScreenshot(x, y, width, height, rgba);
}

// floor(v + 0.5) as the pixel-rect rounding does it.
int32_t RoundHalfUp(float v)
{
    // floor, unlike a plain cast, also rounds negative values this way: -1.6 becomes floor(-1.1) =
    // -2, where a cast would give -1.
    return static_cast<int32_t>(std::floor(v + 0.5f));
}

void ClearRequest()
{
    // superSize may keep its old value, as every new request sets it.
    s_Request.pending = false;
    s_Request.path.clear();
}

// One finished capture's block, handed back by the writer so that the next capture reads into
// memory that is already mapped instead of faulting in a fresh block.
std::atomic<uint8_t*> s_SpareBlock{nullptr};
std::atomic<size_t> s_SpareBlockBytes{0};

void KeepSpareBlock(Image& image)
{
    const size_t bytes = static_cast<size_t>(image.width) * image.height * 4;
    uint8_t* expected = nullptr;
    s_SpareBlockBytes.store(bytes);
    if (!s_SpareBlock.compare_exchange_strong(expected, image.pixels))
        image.FreePixels();
    image.pixels = nullptr;
}

// An RGBA32 image of w x h, in the spare block when it is large enough.
Image TakeCaptureImage(int32_t w, int32_t h)
{
    const size_t needed = static_cast<size_t>(w) * h * 4;
    // The exchange takes the block out in one step, so it has a single owner from here on even if
    // the writer is running.
    uint8_t* spare = s_SpareBlock.exchange(nullptr);
    if (spare != nullptr && s_SpareBlockBytes.load() >= needed)
    {
        Image image;
        // The stride is w * 4 without padding, because the read-back delivers tightly packed rows.
        image.InitExternal(w, h, w * 4, kTexFormatRGBA32, spare);
        return image;
    }
    if (spare != nullptr)
        VELMO_FREE(kMemNewDelete, spare);
    return Image(w, h, kTexFormatRGBA32);
}

// Runs on the writer thread, or on the capturing thread when no writer could be started. It takes
// over the job either way and deletes it even if the file could not be written.
void StoreScreenshot(ScreenshotJob* job)
{
    // The alpha channel is dropped into a block of the writer's own; the capture's block is only
    // read here, so the next capture writes into it without taking its cache lines back.
    Image rgb(job->image.width, job->image.height, kTexFormatRGB24);
    BlitImageFrom(rgb, job->image, kImageBlitCopy);
    const bool stored = EncodeImageToPNGFile(rgb, job->path);
    rgb.FreePixels();
    if (!stored)
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Failed to store screen shot (%s)", job->path.c_str());
    s_LastWriteStored.store(stored);
    KeepSpareBlock(job->image);
    VELMO_DELETE(job, kMemDefault);
}

// The textures' mip bias lowered for an n-times larger picture, and put back afterwards.
struct SavedTextureBias
{
    // An ID rather than a pointer: hooks run between saving and restoring, and a texture that is
    // gone by then is skipped when its ID finds no object.
    int32_t instanceID;
    float mipBias;
};

// Renders the frame n x n times, each time shifted by a fraction of a pixel, and interleaves the
// tiles, so each tile gives one sample to every n x n block. The result must already measure w * n
// by h * n. Cameras, anisotropy limits, mip biases and sRGB write are put back at the end, which
// is why a failed tile leaves the loops instead of returning.
bool CaptureSuperSized(int32_t x, int32_t y, int32_t w, int32_t h, int32_t n, Image& result)
{
    const ScreenCaptureSource& source = s_Source;
    Image tile(w, h, kTexFormatRGBA32);
    GfxDevice* device = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    const bool savedSRGB = device != nullptr && device->GetSRGBWrite();
    if (s_Cameras.saveCameras != nullptr)
        s_Cameras.saveCameras();

    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectObjectsOfType(Texture::GetTypeRecordStatic(), textures, true);
    dynamic_array<SavedTextureBias> biases(kMemTempAlloc);
    int32_t savedMin, savedMax;
    TextureSettings::GetAnisoLimits(savedMin, savedMax);
    TextureSettings::SetAnisoLimits(16, 16);
    // One level per doubling and one more: n = 2 lowers the bias by 2, n = 4 by 3 and n = 16 by 5.
    const float lower = 1.0f + std::log2(static_cast<float>(n));
    for (Object* object : textures)
    {
        Texture* texture = static_cast<Texture*>(object);
        biases.push_back(SavedTextureBias{texture->GetInstanceID(), texture->GetSettings().m_MipBias});
        if (texture->HasMipMap() && texture->GetDimension() == 2)
            texture->GetSettingsForWrite().m_MipBias -= lower;
        texture->ApplySettings();
    }

    PlayerLoopSlots& hooks = GetPlayerLoopSlots();
    bool ok = true;
    for (int32_t ty = 0; ty < n && ok; ++ty)
        for (int32_t tx = 0; tx < n && ok; ++tx)
        {
            // For n = 4 the offsets are -0.5, -0.25, 0 and 0.25, so the shifts stay within the
            // width of one pixel.
            const float dx = static_cast<float>(tx) / static_cast<float>(n) - 0.5f;
            const float dy = static_cast<float>(ty) / static_cast<float>(n) - 0.5f;
            if (s_Cameras.offsetProjections != nullptr)
                s_Cameras.offsetProjections(dx, dy);
            if (hooks.PreRenderCanvasesHook != nullptr)
                hooks.PreRenderCanvasesHook();
            if (hooks.WillRenderCanvasesHook != nullptr)
                hooks.WillRenderCanvasesHook();
            if (hooks.EmitCanvasesOffscreenHook != nullptr)
                hooks.EmitCanvasesOffscreenHook();
            if (hooks.EmitCanvasesOnscreenHook != nullptr)
                hooks.EmitCanvasesOnscreenHook();
            if (s_Cameras.renderCameras != nullptr)
                s_Cameras.renderCameras();
            if (device != nullptr)
            {
                // Read anew for each tile, since the rendering above may have changed it. Only the
                // GUI is drawn with sRGB write off.
                const bool current = device->GetSRGBWrite();
                device->SetSRGBWrite(false);
                if (hooks.DrawDisplayGUIHook != nullptr)
                    hooks.DrawDisplayGUIHook(0);
                device->SetSRGBWrite(current);
            }
            if (hooks.DrawOverlayCanvasesHook != nullptr)
                hooks.DrawOverlayCanvasesHook(0);
            // A tile that cannot be read makes the whole capture fail rather than store a picture
            // with holes.
            ok = source.readback(x, y, w, h, tile.pixels);
            if (!ok)
                break;
            for (int32_t j = 0; j < h; ++j)
            {
                const uint32_t* from = reinterpret_cast<const uint32_t*>(tile.RowPointer(j));
                // With n = 2, pixel (3, 5) of tile (1, 0) goes to column 3 * 2 + 1 = 7 and row 5 *
                // 2 + 0 = 10.
                uint32_t* to = reinterpret_cast<uint32_t*>(result.RowPointer(j * n + ty));
                for (int32_t k = 0; k < w; ++k)
                    to[k * n + tx] = from[k];
            }
        }

    TextureSettings::SetAnisoLimits(savedMin, savedMax);
    for (const SavedTextureBias& saved : biases)
        if (Object* object = InstanceIDToObjectLocked(saved.instanceID, kInstanceIDLookupLocked))
        {
            Texture* texture = static_cast<Texture*>(object);
            texture->GetSettingsForWrite().m_MipBias = saved.mipBias;
            texture->ApplySettings();
        }
    if (s_Cameras.restoreCameras != nullptr)
        s_Cameras.restoreCameras();
    if (device != nullptr)
        device->SetSRGBWrite(savedSRGB);
    tile.FreePixels();
    return ok;
}
}  // namespace

ICaptureScreenshot* GetScreenshotCapturer()
{
    return s_Capturer;
}

// The capturer still set at module clean-up is deleted there from kMemDefault; one that is
// replaced here is not deleted.
void SetScreenshotCapturer(ICaptureScreenshot* capturer)
{
    s_Capturer = capturer;
}

// The pair is copied, so the caller's struct may go, but its functions must stay valid. A null
// member falls back to its own default at capture time.
void SetScreenCaptureSource(const ScreenCaptureSource* source)
{
    s_Source = source != nullptr ? *source : ScreenCaptureSource{nullptr, nullptr};
}

void SetSuperSizeCameraHooks(const SuperSizeCameraHooks* hooks)
{
    s_Cameras = hooks != nullptr ? *hooks : SuperSizeCameraHooks{nullptr, nullptr, nullptr, nullptr};
}

void RequestScreenshotToPath(const core::string& path, int32_t superSize)
{
    s_Request.pending = true;
    s_Request.path = path;
    s_Request.superSize = std::clamp(superSize, 0, static_cast<int32_t>(kMaxScreenshotSuperSize));
}

void RequestScreenshot(const char* fileName, int32_t superSize)
{
    const core::string name(fileName != nullptr ? fileName : "", kMemString);
    // Every component is checked: a name may not climb out of the Documents folder.
    for (size_t start = 0; start <= name.size();)
    {
        // The name "a/../b" splits into "a", ".." and "b" and is refused at the second; "..png" is
        // a single component of five characters and passes.
        size_t end = name.find('/', start);
        if (end == core::string::npos)
            end = name.size();
        if (end - start == 2 && name[start] == '.' && name[start + 1] == '.')
        {
            ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Screenshot file name \"%s\" is refused: it leaves the Documents folder",
                                   name.c_str());
            // A request recorded earlier stays pending, untouched by the refused one.
            return;
        }
        start = end + 1;
    }
    RequestScreenshotToPath(JoinPaths(GetDocumentsDirectory(), name), superSize);
}

bool IsScreenshotRequested()
{
    return s_Request.pending;
}

void CaptureScreenshotNow()
{
    if (!s_Request.pending)
        return;
    void (*screenSize)(int32_t&, int32_t&) = s_Source.screenSize != nullptr ? s_Source.screenSize : &DefaultScreenSize;
    ScreenCaptureSource source = {screenSize, s_Source.readback != nullptr ? s_Source.readback : &DefaultReadback};
    const ScreenCaptureSource saved = s_Source;
    // The completed pair stands in s_Source during the capture because CaptureSuperSized takes its
    // read-back from there and calls it without a null test. It is put back before success and
    // failure part ways.
    s_Source = source;

    int32_t screenW = 0, screenH = 0;
    screenSize(screenW, screenH);
    const int32_t x = RoundHalfUp(0.0f), y = RoundHalfUp(0.0f);
    const int32_t w = static_cast<int32_t>(static_cast<float>(screenW) + 0.5f) - x;
    const int32_t h = static_cast<int32_t>(static_cast<float>(screenH) + 0.5f) - y;
    const int32_t n = s_Request.superSize;
    ScreenshotJob* job = VELMO_NEW(ScreenshotJob, kMemDefault)();
    bool ok = w > 0 && h > 0;
    // Super sizes 0 and 1 both mean one plain read-back at screen size.
    if (ok && n < 2)
    {
        job->image = TakeCaptureImage(w, h);
        ok = source.readback(x, y, w, h, job->image.pixels);
    }
    else if (ok)
    {
        // The picture's size in 64 bits: n times a large screen must still fit an image's axes.
        const int64_t bigW = static_cast<int64_t>(w) * n, bigH = static_cast<int64_t>(h) * n;
        // A screen 1920 wide at 16 times gives 30720 and passes; 2560 gives 40960, and the capture
        // fails before any memory is taken for it.
        ok = bigW <= kMaxScreenshotAxis && bigH <= kMaxScreenshotAxis;
        if (ok)
        {
            job->image = Image(static_cast<int32_t>(bigW), static_cast<int32_t>(bigH), kTexFormatRGBA32);
            ok = CaptureSuperSized(x, y, w, h, n, job->image);
        }
    }
    s_Source = saved;
    if (!ok)
    {
        job->image.FreePixels();
        VELMO_DELETE(job, kMemDefault);
        VELMO_LOG_ERROR("Failed to capture screen shot");
        s_LastWriteStored.store(false);
        ClearRequest();
        return;
    }
    job->path = s_Request.path;
    ClearRequest();
    // The previous write records its own result, so it must end before the flag is reset;
    // otherwise its late result could pass for this picture's.
    Writer().WaitUntilIdle();
    s_LastWriteStored.store(false);
    if (!Writer().Submit(job))
        StoreScreenshot(job);  // no thread: store it here rather than lose it
}

bool IsScreenshotInProgress()
{
    return s_Request.pending || Writer().IsBusy();
}

// Does not wait for a request that is recorded but not yet captured; the answer then belongs to
// the capture before it.
bool WaitForScreenshotWrite()
{
    Writer().WaitUntilIdle();
    return s_LastWriteStored.load();
}

namespace
{
void (*s_LoopRequest)() = nullptr;
}

void SetScreenCaptureLoopRequest(void (*request)())
{
    s_LoopRequest = request;
}

void ScreenCaptureLoopHook()
{
    if (!ShouldRenderThisFrame() || !HasGfxDevice() || GetGfxDevice().GetRenderer() != 16)
        return;
    if (s_LoopRequest != nullptr)
        s_LoopRequest();
    CaptureScreenshotNow();
}

void InitializeScreenCaptureModule()
{
    // A capturer set beforehand is kept, and a second call does not create another.
    if (s_Capturer == nullptr)
        s_Capturer = VELMO_NEW(CaptureScreenshotImplementation, kMemDefault)();
    GetPlayerLoopSlots().slots[kSlotScreenCaptureUpdate] = &ScreenCaptureLoopHook;
}

void CleanupScreenCaptureModule()
{
    // Cleared only while it still holds this hook, so a different one installed since then stays.
    if (GetPlayerLoopSlots().slots[kSlotScreenCaptureUpdate] == &ScreenCaptureLoopHook)
        GetPlayerLoopSlots().slots[kSlotScreenCaptureUpdate] = nullptr;
    if (s_Capturer != nullptr)
        VELMO_DELETE(s_Capturer, kMemDefault);
    s_Capturer = nullptr;
    ClearRequest();
    // Stopped before the spare block is freed, because the last job may still leave its block
    // there.
    Writer().Stop();
    if (uint8_t* spare = s_SpareBlock.exchange(nullptr))
        VELMO_FREE(kMemNewDelete, spare);
}
