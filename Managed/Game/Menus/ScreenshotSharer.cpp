// Bodies of Game.ScreenshotSharer: the capture file in the persistent data folder, and the share handed to the share
// sheet only once the engine has written the file the last capture asked for (a fixed wait after the request could
// read a file still being written, or the previous capture's).
#include "Managed/Game/Menus/MenuSupport.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"

using namespace corvan::vm;
using game::menus::IsAlive;
using Sharer = Game_ScreenshotSharer;

namespace
{
// The longest wait for the engine's write before the share goes ahead anyway.
constexpr float kMaxCaptureWait = 10.0f;

ManagedStringHeader* Text(const char* text) { return NewStringFromUtf8(text); }

Sharer* Instance(const VmMethodRecord* getter)
{
    // A missing sharer has been logged by the singleton; the caller's null check raises the error.
    return reinterpret_cast<Sharer*>(CallStaticMethod<CorvanObject*>(getter));
}
} // namespace

void Game_ScreenshotSharer_ctor(Sharer* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->fileName = Game_ScreenshotSharer_ctor_Uses().Str_board_png;
    receiver->captureTime = -1.0f;
    Game_SceneSingleton_1_Object_ctor(reinterpret_cast<Game_SceneSingleton_1_Object*>(receiver), nullptr);
}

void Game_ScreenshotSharer_Awake(Sharer* receiver, const VmMethodRecord*)
{
    CallStaticMethod<void>(Game_ScreenshotSharer_Awake_Uses().Game_SceneSingleton_1_Game_ScreenshotSharer_set_Instance, &receiver->object);
}

// Path.Combine(Application.persistentDataPath, fileName)
ManagedStringHeader* Game_ScreenshotSharer_get_FullPath(Sharer* receiver, const VmMethodRecord*)
{
    const std::string folder = game::shell::Utf8(VelmoEngine_Application_get_persistentDataPath(nullptr));
    const std::string name = CodegenNullCheck(receiver)->fileName != nullptr ? StringToUtf8(receiver->fileName) : std::string();
    if (folder.empty() || folder == "null")
        return Text(name.c_str());
    return Text((folder.back() == '/' ? folder + name : folder + "/" + name).c_str());
}

// ScreenCapture.CaptureScreenshot(fileName, 0); captureTime = Time.realtimeSinceStartup; Debug.Log(prefix + FullPath);
void Game_ScreenshotSharer_Capture(Sharer* receiver, const VmMethodRecord*)
{
    VelmoEngine_ScreenCapture_CaptureScreenshot(CodegenNullCheck(receiver)->fileName, 0, nullptr);
    receiver->captureTime = VelmoEngine_Time_get_realtimeSinceStartup(nullptr);
    VelmoEngine_Debug_LogMessage(&Text(("Screenshot captured to " + StringToUtf8(Game_ScreenshotSharer_get_FullPath(receiver, nullptr))).c_str())->object, nullptr);
}

// StopAllCoroutines(); StartCoroutine(ShareWhenReady(message));   So only the last request shares.
void Game_ScreenshotSharer_Share(Sharer* receiver, ManagedStringHeader* message, const VmMethodRecord*)
{
    const auto uses = Game_ScreenshotSharer_Share_Uses();
    VelmoEngine_ZiviDozavadod_StopAllCoroutines(AsBase<VelmoEngine_ZiviDozavadod>(CodegenNullCheck(receiver)), nullptr);
    auto* routine = NewObject<Game_ScreenshotSharer_ShareRoutine>(uses.ShareRoutine);
    routine->sharer = receiver;
    routine->message = message;
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(receiver), &routine->object, nullptr);
}

void Game_ScreenshotSharer_ShareCurrent(Sharer* receiver, const VmMethodRecord*)
{
    Game_ScreenshotSharer_Share(receiver, CodegenNullCheck(receiver)->shareMessage, nullptr);
}

void Game_ScreenshotSharer_CaptureNow(const VmMethodRecord*)
{
    Game_ScreenshotSharer_Capture(CodegenNullCheck(Instance(Game_ScreenshotSharer_CaptureNow_Uses().Game_SceneSingleton_1_Game_ScreenshotSharer_get_Instance)), nullptr);
}

void Game_ScreenshotSharer_ShareNow(const VmMethodRecord*)
{
    Game_ScreenshotSharer_ShareCurrent(CodegenNullCheck(Instance(Game_ScreenshotSharer_ShareNow_Uses().Game_SceneSingleton_1_Game_ScreenshotSharer_get_Instance)),
                                       nullptr);
}

// The engine's writer has stored (or failed to store) what was asked for last; a share asked for before any capture
// finds nothing to wait for.
bool Game_ScreenshotSharer_CaptureDone(Sharer*, const VmMethodRecord*) { return !VelmoEngine_ScreenCapture_IsCaptureInProgress(nullptr); }

// NativeShare.Share(message, FullPath, "", "Board"); the count of shares handed over.
void Game_ScreenshotSharer_HandOver(Sharer* receiver, ManagedStringHeader* message, const VmMethodRecord*)
{
    const auto uses = Game_ScreenshotSharer_HandOver_Uses();
    ManagedStringHeader* path = Game_ScreenshotSharer_get_FullPath(CodegenNullCheck(receiver), nullptr);
    receiver->shares += 1;
    Game_NativeShare_ShareOne(message, path, Text(""), uses.Str_Board, nullptr);
}

// yield return null (the capture is taken at the end of the request's frame); while (!CaptureDone() && real time
// since the request < MaxCaptureWait) yield return null; HandOver(message);
bool Game_ScreenshotSharer_ShareRoutine_MoveNext(Game_ScreenshotSharer_ShareRoutine* receiver, const VmMethodRecord*)
{
    Sharer* sharer = CodegenNullCheck(receiver)->sharer;
    switch (receiver->state)
    {
    case 0:
        receiver->state = 1;
        return true;
    case 1:
    {
        if (!Game_ScreenshotSharer_CaptureDone(sharer, nullptr))
        {
            const float waited = VelmoEngine_Time_get_realtimeSinceStartup(nullptr) - CodegenNullCheck(sharer)->captureTime;
            if (waited < kMaxCaptureWait)
                return true;
            VelmoEngine_Debug_LogWarningMessage(&Text("ScreenshotSharer: the capture is not written after 10 s; sharing what there is")->object, nullptr);
        }
        receiver->state = 2;
        Game_ScreenshotSharer_HandOver(sharer, receiver->message, nullptr);
        return false;
    }
    default:
        return false;
    }
}

CorvanObject* Game_ScreenshotSharer_ShareRoutine_get_Current(Game_ScreenshotSharer_ShareRoutine*, const VmMethodRecord*) { return nullptr; }

void Game_ScreenshotSharer_ShareRoutine_Reset(Game_ScreenshotSharer_ShareRoutine*, const VmMethodRecord*) { RaiseIteratorResetNotSupported(); }
