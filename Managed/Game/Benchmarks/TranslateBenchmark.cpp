// A translation with two arguments: the localisation manager's lookup of the key in its language's table, then the
// format of the translation with the arguments, against the format of the same text with the same arguments alone
// (the least any translation costs) and against a plain lookup in a dictionary followed by the format. Shaping 1:
// no right-to-left shaping, which only the one right-to-left language pays.
#include "Managed/Game/Benchmarks/BenchmarkRuntime.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include "Game.gen.h"

#include <benchmark/benchmark.h>

namespace
{
using Texts = System_Collections_Generic_Dictionary_2_Object_Object;

struct Table
{
    Game_LocalizationManager* manager = nullptr;
    ManagedStringHeader* key = nullptr;
    ManagedStringHeader* format = nullptr;
    ManagedArrayHeader* arguments = nullptr;
};

CorvanObject* Kept(CorvanObject* object)
{
    EmbedApiGcHandleNew(object, true);
    return object;
}

// A manager with a table of 64 texts, as a language's table of the game holds, the key among them.
Table& TheTable()
{
    static Table table = [] {
        game_benchmarks::StartRuntime("TranslateBenchmark");
        Table made;
        VmClassRecord* managerClass = game_benchmarks::ClassIn("Game", "Game", "LocalizationManager");
        made.manager = reinterpret_cast<Game_LocalizationManager*>(Kept(corvan::vm::AllocateManagedObject(managerClass)));
        Game_LocalizationManager_ctor(made.manager, nullptr);
        for (int i = 0; i < 64; ++i)
        {
            const std::string key = "text_" + std::to_string(i);
            const std::string text = "Text " + std::to_string(i) + ": {0} of {1}";
            Game_LocalizationManager_AddText(made.manager, corvan::vm::NewStringFromUtf8(key.c_str()), corvan::vm::NewStringFromUtf8(text.c_str()), nullptr);
        }
        made.key = reinterpret_cast<ManagedStringHeader*>(Kept(&corvan::vm::NewStringFromUtf8("level_progress")->object));
        made.format = reinterpret_cast<ManagedStringHeader*>(Kept(&corvan::vm::NewStringFromUtf8("Level {0} of {1}")->object));
        Game_LocalizationManager_AddText(made.manager, made.key, made.format, nullptr);
        VmClassRecord* objectArray = Game_LocalizationManager_TranslateKey_Uses().System_Object_Array;
        made.arguments = reinterpret_cast<ManagedArrayHeader*>(Kept(&corvan::vm::CodegenNewVector(objectArray, 2)->object));
        corvan::vm::StoreArrayReference(made.arguments, 0, &corvan::vm::NewStringFromUtf8("12")->object);
        corvan::vm::StoreArrayReference(made.arguments, 1, &corvan::vm::NewStringFromUtf8("240")->object);
        return made;
    }();
    return table;
}

void GameTranslate(benchmark::State& state)
{
    Table& table = TheTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(Game_LocalizationManager_TranslateKey(table.manager, table.key, 1, table.arguments, nullptr));
}
BENCHMARK(GameTranslate);

void FormatAlone(benchmark::State& state)
{
    Table& table = TheTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(System_String_Format_String_ObjectArray(table.format, table.arguments, nullptr));
}
BENCHMARK(FormatAlone);

void DictionaryLookupThenFormat(benchmark::State& state)
{
    Table& table = TheTable();
    Texts* texts = reinterpret_cast<Texts*>(table.manager->m_texts);
    for (auto _ : state)
    {
        CorvanObject* found = nullptr;
        System_Collections_Generic_Dictionary_2_Object_Object_TryGetValue(texts, &table.key->object, &found, nullptr);
        benchmark::DoNotOptimize(System_String_Format_String_ObjectArray(reinterpret_cast<ManagedStringHeader*>(found), table.arguments, nullptr));
    }
}
BENCHMARK(DictionaryLookupThenFormat);
} // namespace
