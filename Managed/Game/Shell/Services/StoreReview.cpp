// Bodies of Game.StoreReview and Game.LeaderboardIds.
#include "Managed/Game/Shell/ShellSupport.h"


#include <charconv>

using namespace corvan::vm;

namespace
{
// A whole part of digits as a number; false for anything else (empty, signs, letters, too large).
bool ReadPart(const std::string& part, int32_t& value)
{
    // An empty part is turned away before anything is parsed; it comes from a missing version or
    // from text such as "10.", whose minor part has no characters.
    if (part.empty())
        return false;
    // from_chars stops at the first character that is no digit, so the end check below refuses
    // "3b" although its 3 was read. It accepts a leading minus, hence the separate test for '-'.
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    return error == std::errc() && end == part.data() + part.size() && part[0] != '-';
}
} // namespace

bool Game_StoreReview_IsSupported(const VmMethodRecord*)
{
    return Game_StoreReview_IsSupportedOn(VelmoEngine_iOS_Device_get_systemVersion(nullptr), nullptr);
}

// major > 9 && (major != 10 || minor > 2)
bool Game_StoreReview_IsSupportedOn(ManagedStringHeader* systemVersion, const VmMethodRecord*)
{
    // A null version becomes empty text, which fails in ReadPart and so ends in the warning and
    // false.
    const std::string version = systemVersion == nullptr ? std::string() : StringToUtf8(systemVersion);
    const size_t dot = version.find('.');
    // Without a dot, substr takes the whole text: "13" gives major 13, and minor stays "0".
    const std::string majorText = version.substr(0, dot);
    std::string minorText = "0";
    if (dot != std::string::npos)
        minorText = version.substr(dot + 1, version.find('.', dot + 1) - dot - 1);
    // "10.2.1" gives 10 and 2, so false; "10.3" gives 10 and 3, so true; "9.9" fails on the major
    // alone.
    int32_t major = 0;
    int32_t minor = 0;
    if (!ReadPart(majorText, major) || !ReadPart(minorText, minor))
    {
        VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8(("Store review: system version '" + version + "' is not a version, no review prompt").c_str())->object,
                                            nullptr);
        return false;
    }
    return major > 9 && (major != 10 || minor > 2);
}

void Game_LeaderboardIds_cctor(const VmMethodRecord*)
{
    const auto uses = Game_LeaderboardIds_cctor_Uses();
    static_cast<Game_LeaderboardIds_StaticFields*>(uses.LeaderboardIds->static_data)->main = uses.Str_levels_completed;
}
