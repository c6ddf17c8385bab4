// What the draw tests on Mesa share around shader drawing: a shader of the content folder read as the
// player reads its stored form, and the end of what StartShaderDrawing and the draws set up.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tools/ContentBuilder/ShaderAssetWriter.h"
#include "Tools/metagen/Tests/TestPaths.h"

// The shader described by the content folder's Shaders/<file>, registered and loaded; listed by the mapper under
// listedName when both are given (so FindShaderByName finds it).
inline Shader* ContentShader(const char* file, ScriptMapper* mapper = nullptr, const char* listedName = nullptr)
{
    ShaderAssetData asset;
    std::string error;
    const std::string path = std::string(velmo_test_paths::TestPath("VELMO_CONTENT_PATH")) + "/Shaders/" + file;
    EXPECT_TRUE(BuildShaderAssetFromFile(path, asset, error)) << error;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    EXPECT_TRUE(asset.Write(bytes));
    return ReadShaderObject(bytes, mapper, listedName);
}

// The built-in materials, the global pass state and the name tables go.
inline void StopShaderDrawing()
{
    ClearBuiltinMaterials();
    PassShaderState::DestroyGlobal();
    ShaderPropertyNames::Cleanup();
    ShaderTagNames::Cleanup();
    ShaderKeywordNames::Cleanup();
}
