// A shader source's `#include "File.glsl"` lines: a piece that cannot be read fails the shader's build with its
// name, and so does a name reaching outside the source folder.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <string>
#include "Tools/ContentBuilder/ShaderAssetWriter.h"

namespace
{
// Writes the source and a valid Piece.glsl into a fresh folder, builds a shader asset there and
// returns the outcome as a word the case table can hold. The text in error is whatever
// BuildShaderAsset left.
std::string BuildWithSource(const std::string& source, std::string& error)
{
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char pattern[] = "/tmp/velmo-shader-include-XXXXXX";
    const char* made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    const std::string folder = made != nullptr ? made : "/tmp";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the build reads it.
    std::ofstream(folder + "/Main.glsl") << source;
    std::ofstream(folder + "/Piece.glsl") << "float Piece() { return 1.0; }";
    const std::string json = R"({"name": "Tests/Include", "subshaders": [{"passes": [{"source": "Main.glsl"}]}]})";
    ShaderAssetData asset;
    const bool built = BuildShaderAsset(json, folder, asset, error);
    std::remove((folder + "/Main.glsl").c_str());
    std::remove((folder + "/Piece.glsl").c_str());
    rmdir(folder.c_str());
    return built ? "built" : "failed";
}
}  // namespace

TEST(ShaderInclude, APieceThatCannotBeReadFailsTheBuildWithItsName)
{
    // The fragment block is left open here: a case's include line lands inside it, and the text
    // appended in the loop closes it.
    const std::string body = "#ifdef VERTEX\n#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n"
                             "#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\n";
    struct Case
    {
        const char* include;
        const char* result;
        const char* error;
    };
    const Case cases[] = {
        {"#include \"Piece.glsl\"\n", "built", ""},
        {"#include \"Missing.glsl\"\n", "failed", "cannot include \"Missing.glsl\""},
        {"#include \"../Piece.glsl\"\n", "failed", "cannot include \"../Piece.glsl\""},
        {"#include \"\n", "failed", "cannot include \"\""},
    };
    for (const Case& c : cases)
    {
        std::string error;
        const std::string source = body + c.include + "out vec4 color;\nvoid main() { color = vec4(0.0); }\n#endif\n";
        EXPECT_EQ(BuildWithSource(source, error), c.result) << c.include << error;
        // An empty expected text is found at position 0 of any string, so this line checks nothing
        // for the case that builds.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.include << error;
    }
}
