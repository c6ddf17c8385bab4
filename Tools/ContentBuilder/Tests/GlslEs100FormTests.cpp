// A GLSL ES 3.00 stage's 1.00 form: in / out become attribute and varying, the fragment output gl_FragColor, texture
// the call of the sampler's type; what 1.00 lacks fails with the stage, the word and the line, but only where the
// variant's preprocessor keeps that line.
#include <gtest/gtest.h>
#include <string>
#include "Tools/ContentBuilder/GlslEs100Form.h"

// Compares the complete output, so spacing, comments and line breaks that the conversion should
// leave alone are checked along with the words it changes.
TEST(GlslEs100Form, StagesTakeTheirGlslEs100Form)
{
    struct Case
    {
        // Decides what the same word turns into: an in becomes an attribute in the vertex stage
        // and a varying in the fragment stage, while a vertex out becomes a varying and a fragment
        // out a define for gl_FragColor.
        bool fragment;
        const char* es300;
        // Mostly line for line the same as the input: the define takes the place of the output's
        // declaration, and a dropped precision statement leaves its line empty. An #extension
        // directive is the exception and adds one line after the version.
        const char* es100;
    } cases[] = {
        {false, "#version 300 es\nin vec4 in_POSITION0;\nout highp vec2 v;\nvoid main() { gl_Position = in_POSITION0; v = in_POSITION0.xy; }",
         "#version 100\nattribute vec4 in_POSITION0;\nvarying highp vec2 v;\nvoid main() { gl_Position = in_POSITION0; v = in_POSITION0.xy; }"},
        // Layout qualifiers go (the device binds attributes by name); the keyword defines after the version line stay.
        {false, "#version 300 es\n#define K\nlayout(location = 0) in vec4 p;\nsmooth out vec4 c;\ninvariant out highp vec4 d;",
         "#version 100\n#define K\nattribute vec4 p;\nvarying vec4 c;\ninvariant varying highp vec4 d;"},
        {true,
         "#version 300 es\nprecision mediump float;\nuniform lowp sampler2D t;\nuniform samplerCube c;\nin vec2 v;\nout lowp vec4 color;\n"
         "void main() { color = texture(t, v) * textureProj(t, vec3(v, 1.0)) + texture( c, vec3(v, 1.0)); }",
         "#version 100\nprecision mediump float;\nuniform lowp sampler2D t;\nuniform samplerCube c;\nvarying vec2 v;\n#define color gl_FragColor\n"
         "void main() { color = texture2D(t, v) * texture2DProj(t, vec3(v, 1.0)) + textureCube( c, vec3(v, 1.0)); }"},
        // A function's in / out parameters, also on a line of their own, and words in comments stay as they are.
        {true, "#version 300 es\nvoid f(out float x,\n    in float y) { x = y; } // out vec4 texture(t)\n/* in vec4 q;\n in vec4 r; */",
         "#version 100\nvoid f(out float x,\n    in float y) { x = y; } // out vec4 texture(t)\n/* in vec4 q;\n in vec4 r; */"},
        // The vertex stage chooses a level itself; a sampler given to a function is known by its parameter.
        {false, "#version 300 es\nvec4 f(sampler2D s, vec2 u) { return textureLod(s, u, 2.0); }",
         "#version 100\nvec4 f(sampler2D s, vec2 u) { return texture2DLod(s, u, 2.0); }"},
        // What an extension gives comes with its directive after the version line.
        {true, "#version 300 es\nuniform sampler2D d;\nvoid main() { gl_FragDepth = texture(d, vec2(0.5)).r; }",
         "#version 100\n#extension GL_EXT_frag_depth : require\nuniform sampler2D d;\nvoid main() { gl_FragDepthEXT = texture2D(d, vec2(0.5)).r; }"},
        {true, "#version 300 es\nprecision lowp sampler3D;\nuniform sampler3D v;\nout vec4 c;\nvoid main() { c = texture(v, vec3(0.5)); }",
         "#version 100\n#extension GL_OES_texture_3D : require\nprecision lowp sampler3D;\nuniform sampler3D v;\n#define c gl_FragColor\n"
         "void main() { c = texture3D(v, vec3(0.5)); }"},
        {true, "#version 300 es\nin vec2 v;\nvoid main() { gl_FragColor = vec4(fwidth(v), 0.0, 1.0); }",
         "#version 100\n#extension GL_OES_standard_derivatives : require\nvarying vec2 v;\nvoid main() { gl_FragColor = vec4(fwidth(v), 0.0, 1.0); }"},
        // A default precision for a type 1.00 lacks goes; a branch the variant leaves out keeps what 1.00 lacks.
        {true, "#version 300 es\nprecision lowp sampler2DArray;\n#ifdef SHADOWS\nuniform sampler2D s;\nvec2 z = vec2(textureSize(s, 0));\n#endif\nbool b = true && !false || false;",
         "#version 100\n\n#ifdef SHADOWS\nuniform sampler2D s;\nvec2 z = vec2(textureSize(s, 0));\n#endif\nbool b = true && !false || false;"},
    };
    for (const Case& c : cases)
    {
        std::string es100, reason;
        // The reason is printed with a failure, so a construct refused by mistake shows why.
        EXPECT_TRUE(GlslEs100Stage(c.es300, c.fragment, es100, reason)) << c.es300 << "\n" << reason;
        EXPECT_EQ(es100, c.es100) << c.es300;
    }
}

// Most rows hold a single construct, so that the reason can only come from it. The longer ones are
// about which preprocessor branch counts.
TEST(GlslEs100Form, WhatGlslEs100LacksFailsWithTheStageTheWordAndTheLine)
{
    struct Case
    {
        // Matters for textureLod: it fails here in a fragment stage, while the test above converts
        // it in a vertex stage.
        bool fragment;
        const char* body;  // after the version line
        // Only a part of the message; the first row quotes the stage, the word and the line
        // together, the others as much as tells their fault apart.
        const char* reason;
    } cases[] = {
        {true, "uniform sampler2D t;\nout vec4 c;\nvoid main() { c = texelFetch(t, ivec2(0), 0); }", "the fragment stage uses texelFetch, which GLSL ES 1.00 lacks (line 4 of the stage)"},
        {false, "uint k;", "the vertex stage uses uint"},
        {false, "int k = 1;\nint m = k % 2;", "the integer operator %"},
        {false, "int m = 1 << 2;", "the integer operator <<"},
        {false, "int m = 3 & 1;", "the bit operator &"},
        {false, "int m = 3 | 1;", "the bit operator |"},
        {false, "float k = float(1u);", "the unsigned literal 1u"},
        {false, "float k[2] = float[](1.0, 2.0);", "an array constructor"},
        {false, "flat out vec4 c;", "flat varyings"},
        {false, "in mediump ivec2 k;", "an in of type ivec2"},
        {true, "in bool k;", "an in of type bool"},
        {false, "void main() { gl_Position = vec4(float(gl_VertexID)); }", "gl_VertexID"},
        {false, "mat4 m = inverse(mat4(1.0));", "inverse"},
        {false, "uniform Block {\n vec4 a;\n};", "uniform blocks"},
        {false, "layout(std140) uniform Block { vec4 a; };", "uniform blocks"},
        {true, "layout(location = 1) out vec4 c;", "a fragment output at a location other than 0"},
        {true, "out vec4 a;\nout vec4 b;", "the fragment stage writes 2 outputs"},
        {true, "out vec3 c;", "a fragment output of type vec3"},
        {true, "uniform samplerCube s;\nout vec4 c;\nvoid main() { c = textureLod(s, vec3(1.0), 1.0); }", "textureLod"},
        {true, "uniform sampler2DArray s;", "sampler2DArray"},
        {true, "out vec4 c;\nvoid main() { c = texture(unknown, vec2(0.0)); }", "texture on \"unknown\" (no one sampler type)"},
        {true, "#ifdef A\nuniform sampler2D s;\n#else\nuniform samplerCube s;\n#endif\n#define A\nout vec4 c;\nvoid main() { c = texture(s, vec2(0.0)); }", ""},
        // A branch the builder cannot decide is checked as kept.
        {true, "#if defined(GL_FRAGMENT_PRECISION_HIGH)\nuniform sampler2D s;\nvec2 z = vec2(textureSize(s, 0));\n#endif", "textureSize"},
        {true, "#define SHADOWS\n#ifdef SHADOWS\nuniform sampler2D s;\nvec2 z = vec2(textureSize(s, 0));\n#endif", "textureSize, which GLSL ES 1.00 lacks (line 5"},
    };
    // New strings for each row, so neither the output nor the reason of one row can satisfy the
    // next.
    for (const Case& c : cases)
    {
        std::string es100, reason;
        const bool made = GlslEs100Stage(std::string("#version 300 es\n") + c.body, c.fragment, es100, reason);
        // A row without a reason is one that must convert. In it, A is defined only after the
        // #ifdef that asks for it, so the #else branch is kept and s is a samplerCube alone.
        // Taking both branches would give s two types and make texture(s, ...) undecidable.
        if (*c.reason == '\0')
        {
            EXPECT_TRUE(made) << c.body << "\n" << reason;
            continue;
        }
        // Prints the converted text when a body is accepted against expectation, to show what
        // became of the construct.
        EXPECT_FALSE(made) << c.body << "\n" << es100;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.body << "\n" << reason;
    }
}

// Tests the layer above the single stage: GlslEs100Form takes a program of #ifdef VERTEX and
// #ifdef FRAGMENT blocks and converts each with its own stage's rules.
TEST(GlslEs100Form, AProgramKeepsItsStageBlocksAndNeedsJustTheseTwo)
{
    // Each piece is a complete block with its own version line, so the rows below can leave one
    // out or add text around them.
    const std::string vertex = "#ifdef VERTEX\n#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n#endif\n";
    const std::string fragment = "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
    std::string es100, reason;
    ASSERT_TRUE(GlslEs100Form(vertex + fragment, es100, reason)) << reason;
    // The blocks keep their order and their #ifdef and #endif lines; only the text within them
    // changes.
    EXPECT_EQ(es100, "#ifdef VERTEX\n#version 100\nattribute vec4 p;\nvoid main() { gl_Position = p; }\n#endif\n"
                     "#ifdef FRAGMENT\n#version 100\nprecision mediump float;\n#define c gl_FragColor\nvoid main() { c = vec4(1.0); }\n#endif\n");
    struct Case
    {
        // A std::string and not a pointer as in the other tables, because the programs are joined
        // from the two pieces at run time.
        std::string program;
        // In order: a third stage, a missing fragment block, a declaration outside both blocks,
        // and a block without its version line.
        const char* reason;
    } cases[] = {
        {vertex + fragment + "#ifdef GEOMETRY\n#version 300 es\n#endif\n", "geometry or tessellation stage"},
        {vertex, "not one vertex and one fragment block"},
        {"float shared;\n" + vertex + fragment, "nothing outside them"},
        {"#ifdef VERTEX\nin vec4 p;\n#endif\n" + fragment, "has no \"#version 300 es\" line"},
    };
    for (const Case& c : cases)
    {
        // The strings are reused from the conversion above and from row to row. No row's expected
        // words appear in another row's, so a message left over from an earlier row would not be
        // taken for the right one.
        EXPECT_FALSE(GlslEs100Form(c.program, es100, reason)) << c.program;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.program << "\n" << reason;
    }
}
