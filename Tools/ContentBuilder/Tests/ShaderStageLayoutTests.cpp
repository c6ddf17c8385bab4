// Shared text outside a shader source's stage blocks goes into every block after its version line; sources whose
// outside text is only comments, holds its own version line, or whose blocks are broken stay as they are.
#include <gtest/gtest.h>
#include <string>
#include "Tools/ContentBuilder/ShaderStageLayout.h"

TEST(ShaderStageLayout, SharedCodeMovesIntoEveryStageAfterItsVersionLine)
{
    struct Case
    {
        const char* source;
        const char* result;  // null: the source unchanged
    } cases[] = {
        {"#ifdef K\nint k;\n#endif\n#ifdef VERTEX\n#version 300 es\nv\n#endif\n#ifdef FRAGMENT\n#version 300 es\nf\n#endif\n",
         "#ifdef VERTEX\n#version 300 es\n#ifdef K\nint k;\n#endif\nv\n#endif\n#ifdef FRAGMENT\n#version 300 es\n#ifdef K\nint k;\n#endif\nf\n#endif\n"},
        // Code after the blocks too, and a stage without a version line: the shared text opens it.
        {"#if A\n#endif\n#ifdef VERTEX\nv\n#endif\nint tail;", "#ifdef VERTEX\n#if A\n#endif\nint tail;\nv\n#endif\n"},
        {"// only a comment\n/* and another */\n#ifdef VERTEX\n#version 300 es\nv\n#endif\n", nullptr},
        {"#version 300 es\n#ifdef K\nint k;\n#endif\n#ifdef VERTEX\nv\n#endif\n", nullptr},
        {"#ifdef K\nint k;\n#endif\n#ifdef VERTEX\n#version 300 es\nv\n", nullptr},
        {"int k;\n", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveSharedTextIntoStages(c.source), c.result != nullptr ? c.result : c.source) << c.source;
}
