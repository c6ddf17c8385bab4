// The internal calls of the game's remote settings over the remote-configuration client (Platform/RemoteConfig) and
// of the game services' calls over the game service's layer (Platform/GameKit). A program that has them (and
// links VelmoRemoteConfig, VelmoGameKit) includes this header once and registers them after the runtime starts; a
// program without them reads every setting as its default and keeps the player signed out. Header only, so the
// game's bodies, which every program of the game compiles, do not link the layers.
#pragma once

#include "Platform/GameKit/GameKit.h"
#include "Platform/RemoteConfig/RemoteConfig.h"

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace game::shell::host_calls
{
// The fetches the managed tasks stand for, by id; a task's state is read once it is done, then forgotten.
struct FetchTable
{
    int32_t nextId = 1;
    std::map<int32_t, std::shared_ptr<const remote_config::FetchTask>> tasks;
};
inline FetchTable& Fetches()
{
    static FetchTable table;
    return table;
}

inline std::string KeyOf(ManagedStringHeader* key) { return key == nullptr ? std::string() : corvan::vm::StringToUtf8(key); }

inline int32_t StartFetch()
{
    FetchTable& table = Fetches();
    const int32_t id = table.nextId++;
    table.tasks[id] = remote_config::Fetch();
    return id;
}

// 0 under way, 1 succeeded, 2 failed, -1 for an id that names no fetch (never started, or already read).
inline int32_t FetchState(int32_t id)
{
    FetchTable& table = Fetches();
    const auto found = table.tasks.find(id);
    if (found == table.tasks.end())
        return -1;
    if (!found->second->IsDone())
        return 0;
    const int32_t state = found->second->Succeeded() ? 1 : 2;
    table.tasks.erase(found);
    return state;
}

inline bool Activate() { return remote_config::Activate(); }
inline int32_t Source(ManagedStringHeader* key) { return static_cast<int32_t>(remote_config::GetValue(KeyOf(key)).source); }
inline ManagedStringHeader* Text(ManagedStringHeader* key)
{
    const remote_config::ConfigValue value = remote_config::GetValue(KeyOf(key));
    return corvan::vm::NewStringFromUtf8Counted(value.text.data(), value.text.size());
}
inline int64_t AsLong(ManagedStringHeader* key) { return remote_config::GetValue(KeyOf(key)).AsLong(); }
inline bool AsBool(ManagedStringHeader* key) { return remote_config::GetValue(KeyOf(key)).AsBool(); }
inline double AsDouble(ManagedStringHeader* key) { return remote_config::GetValue(KeyOf(key)).AsDouble(); }

// Registers the calls; the program configures the client (remote_config::Configure) and steps it once a frame
// (remote_config::Update).
inline void RegisterRemoteConfigCalls()
{
    Fetches() = FetchTable{};
    EmbedApiAddInternalCall("Game.RemoteConfigClient::StartFetch()", corvan::vm::InternalCallOf<&StartFetch>());
    EmbedApiAddInternalCall("Game.RemoteConfigClient::FetchState(System.Int32)", corvan::vm::InternalCallOf<&FetchState>());
    EmbedApiAddInternalCall("Game.RemoteConfigClient::Activate()", corvan::vm::InternalCallOf<&Activate>());
    EmbedApiAddInternalCall("Game.RemoteConfigClient::Source(System.String)", corvan::vm::InternalCallOf<&Source>());
    EmbedApiAddInternalCall("Game.RemoteConfigClient::Text(System.String)", corvan::vm::InternalCallOf<&Text>());
    EmbedApiAddInternalCall("Game.RemoteConfigClient::AsLong(System.String)", corvan::vm::InternalCallOf<&AsLong>());
    EmbedApiAddInternalCall("Game.RemoteConfigClient::AsBool(System.String)", corvan::vm::InternalCallOf<&AsBool>());
    EmbedApiAddInternalCall("Game.RemoteConfigClient::AsDouble(System.String)", corvan::vm::InternalCallOf<&AsDouble>());
}

// A callback kept alive by a collector handle until its answer is delivered (or dropped unanswered).
class HeldCallback
{
public:
    explicit HeldCallback(CorvanObject* callback) : m_Handle(callback != nullptr ? EmbedApiGcHandleNew(callback, false) : 0) {}
    HeldCallback(const HeldCallback&) = delete;
    HeldCallback& operator=(const HeldCallback&) = delete;
    ~HeldCallback()
    {
        if (m_Handle != 0)
            EmbedApiGcHandleFree(m_Handle);
    }
    // Runs the delegate's Invoke with the answer; an exception it raises is the program's unhandled exception.
    void Answer(bool success) const
    {
        CorvanObject* callback = m_Handle != 0 ? EmbedApiGcHandleGetTarget(m_Handle) : nullptr;
        if (callback == nullptr)
            return;
        void* iterator = nullptr;
        while (const VmMethodRecord* method = EmbedApiClassGetMethods(callback->klass, &iterator))
        {
            if (std::strcmp(method->name, "Invoke") != 0)
                continue;
            void* arguments[] = {&success};
            CorvanObject* exception = nullptr;
            EmbedApiRuntimeInvoke(method, callback, arguments, &exception);
            if (exception != nullptr)
                EmbedApiDeliverUnhandledException(exception);
            return;
        }
    }

private:
    uint32_t m_Handle;
};

inline game_kit::Answer AnswerThrough(CorvanObject* callback)
{
    auto held = std::make_shared<HeldCallback>(callback);
    return [held](bool success) { held->Answer(success); };
}

inline bool LocalUserAuthenticated() { return game_kit::IsAuthenticated(); }
inline void AuthenticateLocalUser(CorvanObject* callback) { game_kit::Authenticate(AnswerThrough(callback)); }
inline void ReportScore(int64_t score, ManagedStringHeader* board, CorvanObject* callback)
{
    game_kit::ReportScore(KeyOf(board), score, AnswerThrough(callback));
}
inline void ShowLeaderboardUI() { game_kit::ShowLeaderboard(""); }

// Registers the calls; the program configures the layer (game_kit::Configure) and delivers its answers once a frame
// (game_kit::DeliverAnswers).
inline void RegisterGameKitCalls()
{
    EmbedApiAddInternalCall("Game.GameServicePlatform::IsAuthenticated()", corvan::vm::InternalCallOf<&LocalUserAuthenticated>());
    EmbedApiAddInternalCall("Game.GameServicePlatform::Authenticate(System.Action`1<System.Boolean>)", corvan::vm::InternalCallOf<&AuthenticateLocalUser>());
    EmbedApiAddInternalCall("Game.GameServicePlatform::ReportScore(System.Int64,System.String,System.Action`1<System.Boolean>)",
                            corvan::vm::InternalCallOf<&ReportScore>());
    EmbedApiAddInternalCall("Game.GameServicePlatform::ShowLeaderboard()", corvan::vm::InternalCallOf<&ShowLeaderboardUI>());
}
} // namespace game::shell::host_calls
