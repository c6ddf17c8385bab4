// The engine's text utilities in one include: comparisons, conversions, splitting, formatting.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Foundation/Utilities/StringComparison.h"
#include "Runtime/Foundation/Utilities/StringConversion.h"
#include "Runtime/Foundation/Utilities/StringSplitting.h"
