// Bodies of Game.RemoteConfigService and Game.RemoteFetchTask: the game's reads of tuning values through the
// remote-configuration client's calls, answering the caller's default wherever the client has no value.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace corvan::vm;
using game::shell::WriteLine;

namespace
{
constexpr int32_t kFetchUnderWay = 0;
constexpr int32_t kFetchSucceeded = 1;

// Runs `call`; where the program has not registered the client's calls, warns once and leaves the caller's answer.
template <typename Call>
void WithClient(VmClassRecord* service, VmClassRecord* missingMethod, Call call)
{
    TryCatch(call, missingMethod, [&](CorvanObject*) {
        auto* statics = StaticFieldsOf<Game_RemoteConfigService_StaticFields>(service);
        if (!statics->s_warnedMissing)
            VelmoEngine_Debug_LogWarningMessage(
                &NewStringFromUtf8("Remote settings: this platform has no remote-configuration client; every value is its default")->object, nullptr);
        statics->s_warnedMissing = true;
    });
}
} // namespace

Game_RemoteFetchTask* Game_RemoteConfigService_Fetch(const VmMethodRecord*)
{
    const auto uses = Game_RemoteConfigService_Fetch_Uses();
    WriteLine("Remote settings: fetching");
    auto* task = NewObject<Game_RemoteFetchTask>(uses.RemoteFetchTask);
    Game_RemoteFetchTask_ctor(task, nullptr);
    // Without a client the task is done at once and failed, so a caller waiting for it is not left waiting.
    task->finished = true;
    WithClient(uses.RemoteConfigService, uses.MissingMethodException, [&] {
        task->id = Game_RemoteConfigClient_StartFetch(nullptr);
        task->finished = false;
    });
    return task;
}

bool Game_RemoteConfigService_Activate(const VmMethodRecord*)
{
    const auto uses = Game_RemoteConfigService_Activate_Uses();
    WriteLine("Remote settings: activating the fetched values");
    bool activated = false;
    WithClient(uses.RemoteConfigService, uses.MissingMethodException, [&] { activated = Game_RemoteConfigClient_Activate(nullptr); });
    System_Action* announced = StaticFieldsOf<Game_RemoteConfigService_StaticFields>(uses.RemoteConfigService)->activated;
    if (activated && announced != nullptr)
        System_Action_Invoke(announced, nullptr);
    return activated;
}

int32_t Game_RemoteConfigService_SourceOf(ManagedStringHeader* key, const VmMethodRecord*)
{
    const auto uses = Game_RemoteConfigService_SourceOf_Uses();
    int32_t source = 0;
    if (key != nullptr)
        WithClient(uses.RemoteConfigService, uses.MissingMethodException, [&] { source = Game_RemoteConfigClient_Source(key, nullptr); });
    return source;
}

ManagedStringHeader* Game_RemoteConfigService_GetString(ManagedStringHeader* key, ManagedStringHeader* defaultValue, const VmMethodRecord*)
{
    return Game_RemoteConfigService_SourceOf(key, nullptr) != 0 ? Game_RemoteConfigClient_Text(key, nullptr) : defaultValue;
}

int64_t Game_RemoteConfigService_GetLong(ManagedStringHeader* key, int64_t defaultValue, const VmMethodRecord*)
{
    return Game_RemoteConfigService_SourceOf(key, nullptr) != 0 ? Game_RemoteConfigClient_AsLong(key, nullptr) : defaultValue;
}

// The 64-bit read narrowed back, as (int) of a long does: the low 32 bits.
int32_t Game_RemoteConfigService_GetInt(ManagedStringHeader* key, int32_t defaultValue, const VmMethodRecord*)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Game_RemoteConfigService_GetLong(key, defaultValue, nullptr))));
}

bool Game_RemoteConfigService_GetBool(ManagedStringHeader* key, bool defaultValue, const VmMethodRecord*)
{
    return Game_RemoteConfigService_SourceOf(key, nullptr) != 0 ? Game_RemoteConfigClient_AsBool(key, nullptr) : defaultValue;
}

double Game_RemoteConfigService_GetDouble(ManagedStringHeader* key, double defaultValue, const VmMethodRecord*)
{
    return Game_RemoteConfigService_SourceOf(key, nullptr) != 0 ? Game_RemoteConfigClient_AsDouble(key, nullptr) : defaultValue;
}

float Game_RemoteConfigService_GetFloat(ManagedStringHeader* key, float defaultValue, const VmMethodRecord*)
{
    return static_cast<float>(Game_RemoteConfigService_GetDouble(key, defaultValue, nullptr));
}

void Game_RemoteConfigService_ActivateFetched(const VmMethodRecord*) { Game_RemoteConfigService_Activate(nullptr); }

// The client's answer is read once; from then the task keeps it.
bool Game_RemoteFetchTask_get_IsCompleted(Game_RemoteFetchTask* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    if (!receiver->finished)
    {
        const int32_t state = Game_RemoteConfigClient_FetchState(receiver->id, nullptr);
        receiver->finished = state != kFetchUnderWay;
        receiver->succeeded = state == kFetchSucceeded;
    }
    return receiver->finished;
}

bool Game_RemoteFetchTask_get_IsSucceeded(Game_RemoteFetchTask* receiver, const VmMethodRecord*)
{
    return Game_RemoteFetchTask_get_IsCompleted(receiver, nullptr) && receiver->succeeded;
}
