// The game tests' runtime: the game's program started once per process through the embedding interface, with the
// engine's random calls registered (recording their draws when asked) and the error log captured; helpers that make
// coordinate lists, tiles and maps as the game's code does.
#pragma once
#include <cstring>

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Runtime/Foundation/Math/RandomInternalCalls.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/RenderingBindings/RenderingBindings.h"
#include "Runtime/SpriteBindings/SpriteBindings.h"

#include "Game.gen.h"
#include "GameTests.gen.h"
#include "Managed/Game/Tests/InternalCallBracket.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace game_tests
{
// One call of the engine's random interface: its kind ("init", "float", "int", "value") and arguments.
struct Draw
{
    std::string kind;
    double a = 0, b = 0;
    bool operator==(const Draw&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Draw& d) { return out << d.kind << "(" << d.a << ", " << d.b << ")"; }

struct Recording
{
    bool on = false;
    std::vector<Draw> draws;
    std::vector<std::pair<int32_t, std::string>> logLines;
};
inline Recording& Recorded()
{
    static Recording recording;
    return recording;
}

inline void RecordedInitState(int32_t seed)
{
    if (Recorded().on)
        Recorded().draws.push_back({"init", double(seed), 0});
    Random_InitState(seed);
}
inline float RecordedRange(float min, float max)
{
    if (Recorded().on)
        Recorded().draws.push_back({"float", min, max});
    return Random_Range(min, max);
}
inline int32_t RecordedRangeInt(int32_t min, int32_t max)
{
    if (Recorded().on)
        Recorded().draws.push_back({"int", double(min), double(max)});
    return Random_RandomRangeInt(min, max);
}
inline float RecordedValue()
{
    if (Recorded().on)
        Recorded().draws.push_back({"value", 0, 0});
    return Random_get_value();
}
inline void CapturedLog(VelmoEngine_LogType level, ManagedStringHeader* message, VelmoEngine_Object*)
{
    Recorded().logLines.emplace_back(level, message == nullptr ? std::string() : corvan::vm::StringToUtf8(message));
}

using Coords = std::vector<std::pair<int32_t, int32_t>>;
using CoordList = System_Collections_Generic_List_1_Game_GridCoord;

inline Game_GridCoord C(int32_t x, int32_t y) { return Game_GridCoord{x, y}; }

inline Coords Items(CoordList* list)
{
    Coords items;
    for (int32_t i = 0; i < System_Collections_Generic_List_1_Game_GridCoord_get_Count(list, nullptr); ++i)
    {
        const Game_GridCoord c = System_Collections_Generic_List_1_Game_GridCoord_get_Item(list, i, nullptr);
        items.emplace_back(c.x, c.y);
    }
    return items;
}

inline Coords Items(Game_GridCoord c) { return {{c.x, c.y}}; }

inline CoordList* List(const Coords& items)
{
    CoordList* list = GameTests_Make_Coords(nullptr);
    for (const auto& [x, y] : items)
        System_Collections_Generic_List_1_Game_GridCoord_Add(list, C(x, y), nullptr);
    return list;
}

inline VmClassRecord* ClassOf(const char* assembly, const char* ns, const char* name)
{
    return EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), assembly)), ns, name);
}

// The class nested in `outer` under `name`; null when there is none.
inline VmClassRecord* NestedClassOf(VmClassRecord* outer, const char* name)
{
    void* iterator = nullptr;
    while (VmClassRecord* nested = EmbedApiClassGetNestedTypes(outer, &iterator))
        if (std::strcmp(nested->name, name) == 0)
            return nested;
    return nullptr;
}

// The class name and message of what `call` raised; empty when it raised nothing.
template <typename Call>
inline std::pair<std::string, std::string> RaisedBy(Call call)
{
    try
    {
        call();
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        return {wrapper.exception->klass->name, corvan::vm::ExceptionMessageUtf8(wrapper.exception)};
    }
    return {};
}

inline Game_Tile* Tile(Game_DirectionType kind, int32_t id, Game_GridCoord at, int32_t rotation, const Coords& connections)
{
    return Game_BoardBuilder_CreateTile(kind, id, at, rotation, List(connections), nullptr);
}

class GameTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!s_Started)
        {
            // The engine's own start of the runtime (its internal calls, the script bridge's hooks), so scene tests
            // (GameSceneTest.h) run the game's components in the same process; the recording calls replace the
            // engine's random calls before managed code first asks for them.
            const char* arguments[] = {""};
            InstallSpriteBindings();
            InstallRenderingBindings();
            // Another fixture of the executable (GameSceneTestSupport.h's) may have started the runtime: use the
            // running one, as a second start fails.
            s_Started = IsScriptingRuntimeStarted() || StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments);
            EmbedApiAddInternalCall("VelmoEngine.Random::InitState(System.Int32)", corvan::vm::InternalCallOf<&RecordedInitState>());
            EmbedApiAddInternalCall("VelmoEngine.Random::Range(System.Single,System.Single)", corvan::vm::InternalCallOf<&RecordedRange>());
            EmbedApiAddInternalCall("VelmoEngine.Random::RandomRangeInt(System.Int32,System.Int32)",
                                    corvan::vm::InternalCallOf<&RecordedRangeInt>());
            EmbedApiAddInternalCall("VelmoEngine.Random::get_value()", corvan::vm::InternalCallOf<&RecordedValue>());
            EmbedApiAddInternalCall("VelmoEngine.DebugLogHandler::Internal_Log(VelmoEngine.LogType,System.String,VelmoEngine.Object)",
                                    corvan::vm::InternalCallOf<&CapturedLog>());
            // The engine's calls and these recorders are the process's: the suite that happened to start the
            // runtime does not take them away when it ends.
            EmbedApiKeepInternalCallsOnRestore();
        }
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        GameTests_Listener_TakeLog(nullptr);
        Recorded() = Recording{};
    }
    static Game_HexMap* Hex(int32_t w, int32_t h) { return Game_HexMapFactory_CreateHex(C(w, h), nullptr); }
    static Game_HexMap* Square(int32_t w, int32_t h) { return Game_HexMapFactory_CreateSquare(C(w, h), nullptr); }

    static inline bool s_Started = false;
};
} // namespace game_tests
