// Procedural graphs as text (Content/Procedural/*.graph): blocks that open with "input <uid> <name>" or
// "output <uid> <name>", then "key = value" lines; '#' starts a comment. Input keys: type (float, float2, float3,
// float4, int, image, int2, int3, int4), default (up to four numbers), range (minimum and maximum). Output keys:
// rule (solid, gradient, checker, noise), size (log2 width and height), color-a and color-b (four bytes),
// color-input and parameter-input (input uids), altered-by (input uids). The text is turned into the kit's graph
// assembly; a fault answers false with the file's line in the error.
#pragma once
#include <string>
#include "Platform/SubstanceKit/SubstanceAssembly.h"

bool ParseSubstanceGraphText(const std::string& text, SubstanceAssembly& assembly, std::string& error);
