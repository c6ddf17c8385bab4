// The object-tree text form of prefabs, scenes and script assets (OBJECT-FORMAT.md): read into blocks of fields,
// each with the line it starts on, so the builder can name file and line for every later error. Reading checks only
// the form; classes, fields and references are the builder's (ObjectTreeBuilder.h).
#pragma once

#include "Tools/ContentBuilder/NamedValue.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TextValue
{
    enum Kind
    {
        kNull,
        kNumber,
        kText,
        kBool,
        kTuple,
        kList,
        kRecord,
        kLocalReference,  // &id: an object of the same file
        kAssetReference   // @"path": an object of another content file or one the builder makes
    };
    Kind kind = kNull;
    int line = 0;
    double number = 0.0;
    std::string text;  // kText; the written number; the id or path of a reference
    bool flag = false;
    std::vector<double> numbers;
    std::vector<TextValue> items;
    std::vector<NamedValue<TextValue>> fields;
};

struct TextField
{
    std::string name;
    TextValue value;
    int line = 0;
};

struct TextBlock
{
    enum Kind
    {
        kObject,     // object ID "Name": a game object with its Transform
        kComponent,  // component Class [ID]: a native component of the last object
        kScript,     // script Namespace.Class [ID]: a script component of the last object
        kAsset,      // asset Namespace.Class ID "Name": a script object of its own
        kSettings    // settings Class: one of the scene's own settings managers (RenderSettings)
    };
    Kind kind = kObject;
    int line = 0;
    std::string className;
    std::string id;
    std::string name;
    std::vector<TextField> fields;
};

struct ObjectText
{
    std::vector<TextBlock> blocks;
};

// The value of the block's first field of that name; null without one (or without a block).
const TextValue* FieldValue(const TextBlock* block, const char* name);

// False with `error` set to "FILE:LINE: what" when the text is not in the form.
bool ParseObjectText(std::string_view text, const std::string& file, ObjectText& out, std::string& error);
