// The native record of a managed TextGenerator: the laid-out vertices, character and line records
// of its last populate, moved into the box its settings describe and flipped to y upwards.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/UI/UIVertex.h"

class Font;

enum : uint32_t
{
    kTextGenerationSizeReplaced = 1,
    kTextGenerationStyleReplaced = 2,
    kTextGenerationNoFont = 4,
};

enum : int32_t
{
    kTextWrapModeWrap = 0,
    kTextWrapModeOverflow = 1,
};

struct TextGenerationRequest
{
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int32_t fontStyle = 0;
    bool richText = false;
    bool bestFit = false;
    int32_t minSize = 10;
    int32_t maxSize = 40;
    int32_t verticalOverflow = 0;
    int32_t horizontalOverflow = 0;
    bool updateBounds = false;
    int32_t anchor = 0;
    float width = 0.0f;
    float height = 0.0f;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

struct NativeTextGenerator
{
    dynamic_array<UIVertex> vertices{kMemDynamicArray};
    dynamic_array<UICharInfo> characters{kMemDynamicArray};
    dynamic_array<UILineInfo> lines{kMemDynamicArray};
    bool valid = false;
    float extentsWidth = 0.0f;
    float extentsHeight = 0.0f;
    // The size the last populate laid out at (after best fit), for tests and warnings.
    int32_t laidOutSize = 0;

    // text: UTF-8 (the engine string of the managed one). Answers valid.
    bool Populate(const core::string& text, Font* font, const TextGenerationRequest& request, uint32_t& errors);
};
