// A palette set of five blank palettes and a fixed one: enough for a palette provider to choose from by level.
#pragma once

#include "Game.gen.h"
#include "GameTests.gen.h"

#include "Libraries/libcorvan/vm/Object.h"

namespace game_tests
{
inline Game_ColorConfigContainer* FivePalettes(VmClassRecord* containerClass, VmClassRecord* paletteClass)
{
    auto* config = corvan::vm::NewObject<Game_ColorConfigContainer>(containerClass);
    auto* list = reinterpret_cast<System_Collections_Generic_List_1_Object*>(GameTests_PaletteLists_NewList(nullptr));
    for (int i = 0; i < 5; ++i)
        System_Collections_Generic_List_1_Object_Add(list, corvan::vm::AllocateManagedObject(paletteClass), nullptr);
    config->palettes = reinterpret_cast<System_Collections_Generic_List_1_Game_ColorConfig*>(list);
    config->fixedPalette = reinterpret_cast<Game_ColorConfig*>(corvan::vm::AllocateManagedObject(paletteClass));
    return config;
}
} // namespace game_tests
