// A control's content as the native GUI draws it: text and tooltip as UTF-16 units, the image as a texture's instance
// id (0 none). Every call that takes a managed content fills the one shared temporary anew (main thread).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct GuiContent
{
    dynamic_array<uint16_t> text{kMemUTF16String};
    dynamic_array<uint16_t> tooltip{kMemUTF16String};
    int32_t image = 0;

    void Clear()
    {
        text.clear_elements();
        tooltip.clear_elements();
        image = 0;
    }
    bool HasText() const { return !text.empty(); }
    bool HasTooltip() const { return !tooltip.empty(); }
};

GuiContent& GetTempGuiContent();
