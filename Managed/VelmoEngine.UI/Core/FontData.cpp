// Bodies of the font settings record: its defaults, and the repair of stored sizes after loading.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include <algorithm>

namespace
{
using FontData = VelmoEngine_UI_FontData;

constexpr int32_t kLargestFontSize = 300;

// Bounds that cross (a size below 0) keep the value at the lower bound rather than failing.
int32_t Clamped(int32_t value, int32_t low, int32_t high)
{
    return std::max(low, std::min(value, high));
}
}  // namespace

FontData* VelmoEngine_UI_FontData_CreateDefault(const VmMethodRecord*)
{
    auto* data = corvan::vm::NewObject<FontData>(VelmoEngine_UI_FontData_CreateDefault_Uses().FontData);
    VelmoEngine_UI_FontData_ctor(data, nullptr);
    data->m_FontSize = 14;
    data->m_AutoFitMinSize = 10;
    data->m_AutoFitMaxSize = 40;
    data->m_Alignment = VelmoEngine_TextAnchor_UpperLeft;
    data->m_RichText = true;
    data->m_LineSpacing = 1.0f;
    return data;
}

void VelmoEngine_UI_FontData_OnBeforeSerialize(FontData*, const VmMethodRecord*) {}

// The size into 0..300, the fitting bounds around it: the minimum up to it, the maximum from it.
void VelmoEngine_UI_FontData_OnAfterDeserialize(FontData* receiver, const VmMethodRecord*)
{
    FontData* data = corvan::vm::CodegenNullCheck(receiver);
    data->m_FontSize = Clamped(data->m_FontSize, 0, kLargestFontSize);
    data->m_AutoFitMinSize = Clamped(data->m_AutoFitMinSize, 0, data->m_FontSize);
    data->m_AutoFitMaxSize = Clamped(data->m_AutoFitMaxSize, data->m_FontSize, kLargestFontSize);
}
