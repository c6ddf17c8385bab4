// Bodies of Game.PaletteProvider: a level's palette drawn from the engine's generator seeded with the level number,
// and the current palette's colours. An empty (or missing) palette list gives the fixed palette and one warning per
// provider instead of an index error at every colour read.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cctype>
#include <cstdio>
#include <string>

using namespace corvan::vm;

namespace
{
using Palettes = System_Collections_Generic_List_1_Object;

int32_t PaletteCount(Game_PaletteProvider* provider)
{
    Game_ColorConfigContainer* config = CodegenNullCheck(CodegenNullCheck(provider)->colorConfig);
    auto* palettes = reinterpret_cast<Palettes*>(config->palettes);
    return palettes == nullptr ? 0 : System_Collections_Generic_List_1_Object_get_Count(palettes, nullptr);
}

// One pair of hexadecimal digits (white space around them allowed); anything else raises the format error.
int32_t HexPair(const std::string& text, size_t at)
{
    std::string pair = text.substr(at, 2);
    while (!pair.empty() && std::isspace(static_cast<unsigned char>(pair.front())))
        pair.erase(pair.begin());
    while (!pair.empty() && std::isspace(static_cast<unsigned char>(pair.back())))
        pair.pop_back();
    if (pair.empty())
        CodegenRaiseException(MakeFormatException("Could not find any recognizable digits."));
    int32_t value = 0;
    for (char c : pair)
    {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            CodegenRaiseException(MakeFormatException("Could not find any recognizable digits."));
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    return value;
}

void RemoveAll(std::string& text, const std::string& mark)
{
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
        text.erase(at, mark.size());
}
} // namespace

// void ChoosePalette(int seed) { Random.InitState(seed); paletteIndex = Random.Range(0, colorConfig.palettes.Count); }
void Game_PaletteProvider_ChoosePalette(Game_PaletteProvider* receiver, int32_t seed, const VmMethodRecord*)
{
    VelmoEngine_Random_InitState(seed, nullptr);
    const int32_t count = PaletteCount(receiver);
    if (count == 0)
    {
        receiver->paletteIndex = 0;
        if (!receiver->m_reportedEmpty)
        {
            receiver->m_reportedEmpty = true;
            VelmoEngine_Debug_LogWarningMessage(
                &NewStringFromUtf8("PaletteProvider: the palette list is empty; the levels are drawn in the fixed palette")->object, nullptr);
        }
        return;
    }
    receiver->paletteIndex = VelmoEngine_Random_RandomRangeInt(0, count, nullptr);
}

// ColorConfig CurrentPalette() => levelCounter.overrideActive || palettes.Count == 0 ? fixedPalette : palettes[paletteIndex];
Game_ColorConfig* Game_PaletteProvider_CurrentPalette(Game_PaletteProvider* receiver, const VmMethodRecord*)
{
    Game_ColorConfigContainer* config = CodegenNullCheck(CodegenNullCheck(receiver)->colorConfig);
    if (CodegenNullCheck(receiver->levelCounter_k__BackingField)->overrideActive || PaletteCount(receiver) == 0)
        return config->fixedPalette;
    auto* palettes = reinterpret_cast<Palettes*>(config->palettes);
    return reinterpret_cast<Game_ColorConfig*>(System_Collections_Generic_List_1_Object_get_Item(palettes, receiver->paletteIndex, nullptr));
}

VelmoEngine_Color Game_PaletteProvider_GetMainColor(Game_PaletteProvider* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(Game_PaletteProvider_CurrentPalette(receiver, nullptr))->mainColor;
}

VelmoEngine_Color Game_PaletteProvider_GetSecondColor(Game_PaletteProvider* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(Game_PaletteProvider_CurrentPalette(receiver, nullptr))->secondColor;
}

VelmoEngine_Color Game_PaletteProvider_GetThirdColor(Game_PaletteProvider* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(Game_PaletteProvider_CurrentPalette(receiver, nullptr))->thirdColor;
}

VelmoEngine_Color Game_PaletteProvider_GetFourthColor(Game_PaletteProvider* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(Game_PaletteProvider_CurrentPalette(receiver, nullptr))->fourthColor;
}

// r, g, b, a each as "0.000" (the invariant decimal point), one after another.
ManagedStringHeader* Game_PaletteProvider_ColorToText(VelmoEngine_Color color, const VmMethodRecord*)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.3f%.3f%.3f%.3f", double(color.r), double(color.g), double(color.b), double(color.a));
    return NewStringFromUtf8(text);
}

// Color HexToColor(string text): "#" and "0x" removed; pairs at 0, 2, 4 (and 6 when 8 characters remain).
VelmoEngine_Color Game_PaletteProvider_HexToColor(ManagedStringHeader* text, const VmMethodRecord*)
{
    if (text == nullptr || StringToUtf8(text).empty())
        return VelmoEngine_Color{0.0f, 0.0f, 0.0f, 0.0f};
    std::string digits = StringToUtf8(text);
    RemoveAll(digits, "#");
    RemoveAll(digits, "0x");
    if (digits.size() < 6)
        CodegenRaiseException(MakeFormatException("A colour needs six hexadecimal digits."));
    const int32_t r = HexPair(digits, 0), g = HexPair(digits, 2), b = HexPair(digits, 4);
    const int32_t a = digits.size() == 8 ? HexPair(digits, 6) : 255;
    return VelmoEngine_Color{float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f};
}
