// The internal calls of the game's remote settings over the remote-configuration client (Platform/RemoteConfig). A
// program that has them (and links VelmoRemoteConfig) includes this header once and registers them after the
// runtime starts; a program without them reads every setting as its default. Header only, so the game's bodies,
// which every program of the game compiles, do not link the layer. (The game services go through the engine's
// social platform, whose calls Runtime/Social registers.)
#pragma once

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

} // namespace game::shell::host_calls
