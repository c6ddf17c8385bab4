// Bodies of the notification test screen's two requests to the test server, each an engine coroutine of one step a
// frame: the registration upload (a form with the device's identifier, the provider and the registration id, posted
// to the server's registration path) and the server request (an address asking the server to send a sample
// notification). Each shows its progress and the server's answer, or its error, as its button's caption.
#include "Managed/Game/Shell/Notifications/NotificationSupport.h"
#include "Managed/Game/Shell/Notifications/NotificationTestScreenTexts.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"

#include <cstdio>

using namespace game_notifications;
namespace texts = notification_screen_texts;

namespace
{
using Upload = Game_NotificationTestScreen_RegistrationUpload;
using Request = Game_NotificationTestScreen_ServerRequest;

constexpr int32_t kStart = 0;
constexpr int32_t kWaiting = 1;
constexpr int32_t kFinished = -1;

// The fixed text followed by the answer, or by the error, the separator and the answer.
ManagedStringHeader* Answer(VelmoEngine_WWW* request)
{
    const std::string error = Utf8(VelmoEngine_WWW_get_error(request, nullptr));
    const std::string answer = Utf8(VelmoEngine_WWW_get_text(request, nullptr));
    return Managed(texts::kServerAnswered + (error.empty() ? answer : error + texts::kErrorSeparator + answer));
}

void Start(Game_NotificationTestScreen* screen, CorvanObject* routine)
{
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(corvan::vm::AsBase<VelmoEngine_ZiviDozavadod>(screen), routine, nullptr);
}

// One step of a request in flight: true while it is waiting; the answer set into `status` when it is done.
template<class Routine>
bool Wait(Routine* routine, ManagedStringHeader** status)
{
    if (routine->state != kWaiting)
        return false;
    routine->current = nullptr;
    if (!VelmoEngine_WWW_get_isDone(routine->request, nullptr))
        return true;
    *status = Answer(routine->request);
    routine->state = kFinished;
    return false;
}

std::string Number(int32_t value) { return std::to_string(value); }
} // namespace

// StartCoroutine(new RegistrationUpload { deviceId = SystemInfo.deviceUniqueIdentifier, provider, registrationId, screen = this });
void Game_NotificationTestScreen_OnRegistrationId(Game_NotificationTestScreen* receiver, ManagedStringHeader* provider, ManagedStringHeader* id,
                                                  const VmMethodRecord*)
{
    auto* upload = corvan::vm::NewObject<Upload>(Game_NotificationTestScreen_OnRegistrationId_Uses().RegistrationUpload);
    upload->deviceId = VelmoEngine_SystemInfo_get_deviceUniqueIdentifier(nullptr);
    upload->provider = provider;
    upload->registrationId = id;
    upload->screen = corvan::vm::CodegenNullCheck(receiver);
    Start(receiver, &upload->object);
}

// StartCoroutine(new ServerRequest { id = 4, title, text = prefix + SystemInfo.deviceModel, profile, badge = 1,
// randomText = Random.value.ToString("0.000000"), screen = this });
void Game_NotificationTestScreen_StartServerRequest(Game_NotificationTestScreen* receiver, const VmMethodRecord*)
{
    auto* request = corvan::vm::NewObject<Request>(Game_NotificationTestScreen_StartServerRequest_Uses().ServerRequest);
    request->id = 4;
    request->title = Managed(texts::kRequestTitle);
    request->text = Managed(texts::kRequestTextPrefix + Utf8(VelmoEngine_SystemInfo_get_deviceModel(nullptr)));
    request->profile = Managed(texts::kRequestProfile);
    request->badge = 1;
    char random[32];
    std::snprintf(random, sizeof(random), "%.6f", double(VelmoEngine_Random_get_value(nullptr)));
    request->randomText = Managed(random);
    request->screen = corvan::vm::CodegenNullCheck(receiver);
    Start(receiver, &request->object);
}

// Without an address nothing is sent; else the form is posted to the address and the registration path.
bool Game_NotificationTestScreen_RegistrationUpload_MoveNext(Upload* receiver, const VmMethodRecord*)
{
    const auto uses = Game_NotificationTestScreen_RegistrationUpload_MoveNext_Uses();
    Game_NotificationTestScreen* screen = corvan::vm::CodegenNullCheck(corvan::vm::CodegenNullCheck(receiver)->screen);
    if (receiver->state == kStart)
    {
        receiver->state = kFinished;
        if (IsNullOrEmpty(screen->serverAddress))
        {
            screen->registrationStatus = Managed(texts::kUploadWithoutAddress);
            return false;
        }
        screen->registrationStatus = Managed(texts::kUploadSending + Utf8(screen->serverAddress));
        auto* form = corvan::vm::NewObject<VelmoEngine_WebForm>(uses.WebForm);
        VelmoEngine_WebForm_ctor(form, nullptr);
        VelmoEngine_WebForm_AddTextField(form, Managed(texts::kDeviceIdField), receiver->deviceId != nullptr ? receiver->deviceId : Managed(""), nullptr);
        VelmoEngine_WebForm_AddTextField(form, Managed(texts::kProviderField), receiver->provider != nullptr ? receiver->provider : Managed(""), nullptr);
        VelmoEngine_WebForm_AddTextField(form, Managed(texts::kRegistrationIdField),
                                         receiver->registrationId != nullptr ? receiver->registrationId : Managed(""), nullptr);
        auto* request = corvan::vm::NewObject<VelmoEngine_WWW>(uses.WWW);
        VelmoEngine_WWW_ctor_Form(request, Managed(Utf8(screen->serverAddress) + texts::kRegistrationPath), form, nullptr);
        receiver->request = request;
        receiver->state = kWaiting;
    }
    return Wait(receiver, &screen->registrationStatus);
}

// The address from the seven arguments: server, id, escaped title and text, badge, the profile part, the random text.
bool Game_NotificationTestScreen_ServerRequest_MoveNext(Request* receiver, const VmMethodRecord*)
{
    const auto uses = Game_NotificationTestScreen_ServerRequest_MoveNext_Uses();
    Game_NotificationTestScreen* screen = corvan::vm::CodegenNullCheck(corvan::vm::CodegenNullCheck(receiver)->screen);
    if (receiver->state == kStart)
    {
        const std::string server = Utf8(screen->serverAddress);
        screen->requestStatus = Managed(texts::kRequestSending + server);
        const std::string profile = Utf8(receiver->profile);
        const std::string address = server + "/notify?id=" + Number(receiver->id) +
                                    "&title=" + Utf8(VelmoEngine_WWW_EscapeUrlText(receiver->title, nullptr)) +
                                    "&text=" + Utf8(VelmoEngine_WWW_EscapeUrlText(receiver->text, nullptr)) + "&badge=" + Number(receiver->badge) +
                                    (profile.empty() ? std::string() : "&profile=" + profile) + "&nonce=" + Utf8(receiver->randomText);
        auto* request = corvan::vm::NewObject<VelmoEngine_WWW>(uses.WWW);
        VelmoEngine_WWW_ctor(request, Managed(address), nullptr);
        receiver->request = request;
        receiver->state = kWaiting;
    }
    return Wait(receiver, &screen->requestStatus);
}

CorvanObject* Game_NotificationTestScreen_RegistrationUpload_get_Current(Upload* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->current;
}

CorvanObject* Game_NotificationTestScreen_ServerRequest_get_Current(Request* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->current;
}

void Game_NotificationTestScreen_RegistrationUpload_Reset(Upload*, const VmMethodRecord*) { corvan::vm::RaiseIteratorResetNotSupported(); }

void Game_NotificationTestScreen_ServerRequest_Reset(Request*, const VmMethodRecord*) { corvan::vm::RaiseIteratorResetNotSupported(); }

// Disposed while waiting: the request's answer is no longer shown.
void Game_NotificationTestScreen_RegistrationUpload_Dispose(Upload* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->state = kFinished;
}

void Game_NotificationTestScreen_ServerRequest_Dispose(Request* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->state = kFinished;
}
