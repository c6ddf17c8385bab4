// Bodies of Game.RemotePromo/Download, the download routine (one step a frame): the request is made, waited for, and
// its picture loaded, cached with its address and handed to the owner. A failed request changes nothing (the next
// refresh of the same address tries again); a response that is no picture is logged and neither cached nor shown.
#include "Managed/Game/Menus/PromptSupport.h"

#include "Libraries/libcorvan/include/codegen/Iterators.h"

using namespace corvan::vm;
using namespace game::menus;
using Download = Game_RemotePromo_Download;

namespace
{
constexpr int32_t kStart = 0;
constexpr int32_t kWaiting = 1;
constexpr int32_t kFinished = -1;

bool Finish(Download* download)
{
    download->state = kFinished;
    download->current = nullptr;
    return false;
}

// The response's picture, cached, then the owner's; false when the response held no picture.
void TakePicture(Download* download)
{
    VelmoEngine_Texture2D* texture = Game_RemotePromo_NewTexture(nullptr);
    if (!VelmoEngine_ImageConversion_LoadImage(texture, VelmoEngine_WWW_get_bytes(download->request, nullptr), false, nullptr))
    {
        Log(Level::Error, "Promotion picture: the download from " + TextOrEmpty(download->address) + " is no picture");
        VelmoEngine_Object_DestroyWithoutDelay(AsBase<VelmoEngine_Object>(texture), nullptr);
        return;
    }
    VelmoEngine_Texture_set_filterMode(AsBase<VelmoEngine_Texture>(texture), VelmoEngine_FilterMode_Bilinear, nullptr);
    if (Game_RemotePromo_SaveTexture(texture, nullptr))
        Game_RemotePromo_SaveImageUrl(download->address, nullptr);
    Game_RemotePromo_OnPictureReady(CodegenNullCheck(download->owner), Game_RemotePromo_MakeSprite(texture, nullptr), nullptr);
}
} // namespace

bool Game_RemotePromo_Download_MoveNext(Download* receiver, const VmMethodRecord*)
{
    const auto uses = Game_RemotePromo_Download_MoveNext_Uses();
    CodegenNullCheck(receiver);
    if (receiver->disposing)
        return Finish(receiver);
    if (receiver->state == kStart)
    {
        if (IsNullOrEmpty(receiver->address))
        {
            Log(Level::Error, "Promotion picture: no address to download from ('" + TextOrEmpty(receiver->address) + "')");
            return Finish(receiver);
        }
        Log(Level::Info, "Promotion picture: downloading " + TextOrEmpty(receiver->address));
        auto* request = NewObject<VelmoEngine_WWW>(uses.WWW);
        VelmoEngine_WWW_ctor(request, receiver->address, nullptr);
        receiver->request = request;
        receiver->state = kWaiting;
    }
    if (receiver->state != kWaiting)
        return false;
    if (!VelmoEngine_WWW_get_isDone(receiver->request, nullptr))
    {
        receiver->current = nullptr;
        return true;
    }
    ManagedStringHeader* error = VelmoEngine_WWW_get_error(receiver->request, nullptr);
    if (IsNullOrEmpty(error))
        TakePicture(receiver);
    else
        Log(Level::Warning, "Promotion picture: the download from " + TextOrEmpty(receiver->address) + " failed: " + TextOrEmpty(error));
    return Finish(receiver);
}

CorvanObject* Game_RemotePromo_Download_get_Current(Download* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->current; }

void Game_RemotePromo_Download_Reset(Download*, const VmMethodRecord*) { RaiseIteratorResetNotSupported(); }

// Disposed while waiting: the next step ends it.
void Game_RemotePromo_Download_Dispose(Download* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->disposing = true;
    receiver->state = kFinished;
}
