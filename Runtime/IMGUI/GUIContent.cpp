/*
 * Builds the shared content on the first call and returns that same object afterwards.
 */
#include "Runtime/IMGUI/GUIContent.h"

GuiContent& GetTempGuiContent()
{
    static GuiContent s_Content;
    return s_Content;
}
