// The addresses managed code hands to the system, recorded in place of the engine's call. The internal call keeps
// the first function it finds for the rest of the process, so every test of a program that watches the opened
// addresses registers this one recorder (an inline function: one address in every test file).
#pragma once

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>
#include <vector>

namespace game_tests
{
inline std::vector<std::string>& OpenedUrls()
{
    static std::vector<std::string> opened;
    return opened;
}

inline void RecordOpenUrl(ManagedStringHeader* url) { OpenedUrls().push_back(url == nullptr ? "null" : corvan::vm::StringToUtf8(url)); }

inline void RecordOpenedUrls() { EmbedApiAddInternalCall("VelmoEngine.Application::OpenURL(System.String)", corvan::vm::InternalCallOf<&RecordOpenUrl>()); }
} // namespace game_tests
