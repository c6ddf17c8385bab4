// The document printer's text for a JSON text: what the other printing paths are held to.
#pragma once
#include "Runtime/JSONSerialize/JsonDocument.h"

#include <gtest/gtest.h>

#include <string>

inline std::string DocumentPrinted(const std::string& text, bool pretty)
{
    JsonDocument document;
    EXPECT_EQ(ParseJsonDocument(document, text.c_str()), kJsonParseOk) << text;
    core::string out;
    WriteJsonText(document, out, pretty);
    return out.c_str();
}
