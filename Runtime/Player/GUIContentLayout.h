// Laying out a GUI content's text beside its image. The text itself is laid out by the text
// rendering module, which installs its text call here while it runs; without it nothing is laid
// out.
#pragma once
#include <cstdint>

class Font;

// What the GUI hands over of a content: its text (UTF-16) and the size of its image, if it has one.
struct GUIContentRecord
{
    const uint16_t* text = nullptr;
    int32_t textLength = 0;
    bool hasImage = false;
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
};

// The image's place beside the text, as the GUI style gives it.
enum GUIContentImagePosition : int32_t
{
    kGUIContentImageLeft = 0,
    kGUIContentImageAbove = 1,
    kGUIContentImageOnly = 2,
    kGUIContentTextOnly = 3,
};

// The layout flag that asks for the image to be taken into account.
enum : int32_t
{
    kGUIContentLayoutWithImage = 1,
};

// The text rendering module's text call: lays the content's text out in `width`, with the two
// integer and two float arguments the GUI passes unchanged (3, 1, 16 and 1). Answers the laid-out
// text, or null.
using GUIContentTextCall = void* (*)(const GUIContentRecord& content, Font* font, float width, int32_t anchor, int32_t richText,
                                     float tabSize, float lineSpacing);
// Null removes the call.
void SetGUIContentTextCall(GUIContentTextCall call);

// The image width the GUI draws every content image at; 0 (the start) lets each image scale.
void SetGUIContentImageWidth(float width);
float GetGUIContentImageWidth();

// rect: x, y, width, height. Image position 2 (image only) lays out nothing; with the image on the
// left the text gets the rect's width less the image's drawn width: the GUI's image width when set,
// else floor(image width x s + 0.5) with s = min(rect height / image height, rect width / image
// width) clamped to 0..1.
void* LayoutContentText(const float rect[4], const GUIContentRecord& content, Font* font, int32_t flags, int32_t imagePosition);
