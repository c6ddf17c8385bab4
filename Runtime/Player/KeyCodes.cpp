#include "Runtime/Player/KeyCodes.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
struct KeyNameTable
{
    char names[kKeyCodeCount][24];
    // Codes with a name, ordered by name, for the lookup from name to code.
    int16_t byName[kKeyCodeCount];
    int namedCount;

    KeyNameTable()
    {
        memset(names, 0, sizeof(names));
        static const struct { int code; const char* name; } kSpecial[] = {
            {8, "backspace"}, {9, "tab"}, {12, "clear"}, {13, "return"}, {19, "pause"}, {27, "escape"}, {32, "space"}, {127, "delete"},
        };
        for (const auto& s : kSpecial)
            Set(s.code, "%s", s.name);
        for (int c = 33; c <= 64; ++c)
            if (c != 37)
                Set(c, "%c", c);
        for (int c = 91; c <= 122; ++c)
            Set(c, "%c", c);
        for (int c = 160; c <= 255; ++c)
            Set(c, "world %d", c - 160);
        for (int c = 256; c <= 265; ++c)
            Set(c, "[%d]", c - 256);
        static const char* const kKeypad[] = {"[.]", "[/]", "[*]", "[-]", "[+]"};
        for (int i = 0; i < 5; ++i)
            Set(266 + i, "%s", kKeypad[i]);
        static const char* const kNavigation[] = {"enter", "equals", "up", "down", "right", "left", "insert", "home", "end", "page up", "page down"};
        for (int i = 0; i < 11; ++i)
            Set(271 + i, "%s", kNavigation[i]);
        for (int i = 0; i < 15; ++i)
            Set(282 + i, "f%d", i + 1);
        static const char* const kModifiers[] = {"numlock",  "caps lock",    "scroll lock", "right shift", "left shift", "right ctrl",
                                                 "left ctrl", "right alt",   "left alt",    "right cmd",   "left cmd",   "left super",
                                                 "right super", "alt gr",    "compose",     "help",        "print screen", "sys req",
                                                 "break",    "menu",         "power",       "euro",        "undo"};
        for (int i = 0; i < 23; ++i)
            Set(300 + i, "%s", kModifiers[i]);
        for (int i = 0; i < 7; ++i)
            Set(kKeyCodeMouse0 + i, "mouse %d", i);
        for (int b = 0; b < 20; ++b)
            Set(kKeyCodeJoystickButton0 + b, "joystick button %d", b);
        for (int j = 1; j <= 11; ++j)
            for (int b = 0; b < 20; ++b)
                Set(350 + 20 * (j - 1) + b, "joystick %d button %d", j, b);
        namedCount = 0;
        for (int c = 0; c < kKeyCodeCount; ++c)
            if (names[c][0] != 0)
                byName[namedCount++] = static_cast<int16_t>(c);
        // Equal names keep the highest code first, so a lookup finds it.
        std::stable_sort(byName, byName + namedCount, [this](int16_t a, int16_t b) {
            const int order = strcmp(names[a], names[b]);
            return order != 0 ? order < 0 : a > b;
        });
    }

    template<class... A>
    void Set(int code, const char* format, A... arguments)
    {
        snprintf(names[code], sizeof(names[code]), format, arguments...);
    }
};

const KeyNameTable& Table()
{
    static const KeyNameTable table;
    return table;
}
}

int32_t KeyCodeFromName(const char* name)
{
    if (name == nullptr || name[0] == 0)
        return 0;
    const KeyNameTable& t = Table();
    const int16_t* end = t.byName + t.namedCount;
    const int16_t* found = std::lower_bound(t.byName, end, name, [&t](int16_t code, const char* key) { return strcmp(t.names[code], key) < 0; });
    return found != end && strcmp(t.names[*found], name) == 0 ? *found : 0;
}

const char* KeyNameFromCode(int32_t code)
{
    return code >= 0 && code < kKeyCodeCount ? Table().names[code] : "";
}

int32_t JoystickButtonKeyCode(int32_t joystick, int32_t button)
{
    char name[100];
    if (joystick >= 1)
        snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    else
        snprintf(name, sizeof(name), "joystick button %d", button);
    return KeyCodeFromName(name);
}
