/*
 * Keeps the latest sensor readings in file-level state, where a setter overwrites and a getter
 * copies out. Acceleration differs: its samples are also gathered as events of the current touch
 * frame, behind a mutex because they may come from another thread. Joystick axes and buttons go
 * straight on to the input manager, while the language, version, memory and error-page functions
 * compute an answer without touching that state. A handler must have been set with
 * SetOpenURLHandler before OpenURLWithSystem can answer true.
 */
#include "Runtime/PlayerPlatform/PlatformServices.h"
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/TouchInput.h"

namespace
{
struct AccelerationState
{
    std::recursive_mutex mutex;
    AccelerationEvent events[kMaxAccelerationEventsPerFrame];
    int count = 0;
    float last[3] = {0, 0, 0};
    // Not above zero means that there is no earlier sample, so the next event gets a deltaTime of
    // 0.
    double previousTime = -1;
    uint32_t frame = 0;
};
AccelerationState& Acceleration()
{
    // Created on first use and never deleted, so a sensor thread that is still delivering while
    // the process exits does not meet a destroyed mutex.
    static AccelerationState* state = new AccelerationState();
    return *state;
}

struct MotionSample
{
    float rotationRate[3];
    float rotationRateUnbiased[3];
    float gravity[3];
    float userAcceleration[3];
    float attitude[4];
};
// The attitude starts as the identity quaternion (w = 1), so a reader gets a valid rotation before
// the first sample.
MotionSample s_Motion = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0, 1}};
CompassSample s_Compass;
LocationSample s_Location;
OpenURLHandler s_OpenURL = nullptr;
}

void AddAccelerationSample(float x, float y, float z, double timestamp)
{
    AccelerationState& a = Acceleration();
    std::lock_guard<std::recursive_mutex> lock(a.mutex);
    const uint32_t frame = GetTouchFrameCounter();
    // The events are dropped here, when the next sample comes, not at the frame change itself:
    // until then GetAccelerationEvents still answers those of the older frame.
    if (frame != a.frame)
        a.count = 0;
    // With 120 events stored, further samples of the frame add no event but still update the last
    // value and time below. Samples at 10.00 and 10.02 seconds give deltaTime 0 and then 0.02.
    if (a.count < kMaxAccelerationEventsPerFrame)
        a.events[a.count++] = AccelerationEvent{x, y, z, a.previousTime > 0 ? static_cast<float>(timestamp - a.previousTime) : 0.0f};
    a.last[0] = x;
    a.last[1] = y;
    a.last[2] = z;
    a.previousTime = timestamp;
    a.frame = frame;
}

void ClearAccelerationEvents()
{
    AccelerationState& a = Acceleration();
    std::lock_guard<std::recursive_mutex> lock(a.mutex);
    a.count = 0;
    a.last[0] = a.last[1] = a.last[2] = 0;
    // A reset starts the samples afresh, as at start-up: the first one after it has no previous one to measure from
    // (a delta across a restart would be negative).
    a.previousTime = -1;
    a.frame = 0;
}

int GetAccelerationEvents(AccelerationEvent* out, int capacity)
{
    AccelerationState& a = Acceleration();
    std::lock_guard<std::recursive_mutex> lock(a.mutex);
    for (int i = 0; i < a.count && i < capacity; ++i)
        out[i] = a.events[i];
    // This is the stored count, not the copied one: with 5 events and a capacity of 3, three are
    // written and 5 is returned. The caller must read no further than the smaller of the two.
    return a.count;
}

void GetLastAcceleration(float out[3])
{
    AccelerationState& a = Acceleration();
    std::lock_guard<std::recursive_mutex> lock(a.mutex);
    memcpy(out, a.last, sizeof(a.last));
}

void SetGyroRotationRate(float x, float y, float z)
{
    s_Motion.rotationRate[0] = x;
    s_Motion.rotationRate[1] = y;
    s_Motion.rotationRate[2] = z;
}

void SetGyroRotationRateUnbiased(float x, float y, float z)
{
    s_Motion.rotationRateUnbiased[0] = x;
    s_Motion.rotationRateUnbiased[1] = y;
    s_Motion.rotationRateUnbiased[2] = z;
}

void GetGyroRotationRateUnbiased(float out[3])
{
    memcpy(out, s_Motion.rotationRateUnbiased, sizeof(s_Motion.rotationRateUnbiased));
}

void SetGravity(float x, float y, float z)
{
    s_Motion.gravity[0] = x;
    s_Motion.gravity[1] = y;
    s_Motion.gravity[2] = z;
}

void SetUserAcceleration(float x, float y, float z)
{
    s_Motion.userAcceleration[0] = x;
    s_Motion.userAcceleration[1] = y;
    s_Motion.userAcceleration[2] = z;
}

void SetAttitude(float x, float y, float z, float w)
{
    s_Motion.attitude[0] = x;
    s_Motion.attitude[1] = y;
    s_Motion.attitude[2] = z;
    s_Motion.attitude[3] = w;
}

void GetAttitude(float out[4])
{
    memcpy(out, s_Motion.attitude, sizeof(s_Motion.attitude));
}

bool IsGyroAvailable()
{
    const ShellFunctions& shell = GetShellFunctions();
    return shell.ShellIsGyroAvailable != nullptr && shell.ShellIsGyroAvailable();
}

void SetCompassSample(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp)
{
    // The accuracy is not the shell's to give: it keeps what it was.
    s_Compass.magneticHeading = magneticHeading;
    s_Compass.trueHeading = trueHeading;
    s_Compass.rawVector[0] = rawX;
    s_Compass.rawVector[1] = rawY;
    s_Compass.rawVector[2] = rawZ;
    s_Compass.timestamp = timestamp;
}

void SetLocationSample(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                       float verticalAccuracy)
{
    // The values are matched by position, so their order must follow the fields of LocationSample;
    // swapped floats would still compile.
    s_Location = LocationSample{timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy};
}

CompassSample GetCompassSample()
{
    return s_Compass;
}

LocationSample GetLocationSample()
{
    return s_Location;
}

void SetJoystickAxis(int32_t joystick, int32_t axis, float value)
{
    if (InputManager* input = InputManagerInstance())
        input->SetJoystickAxis(joystick, axis, value);
}

void SetJoystickButton(int32_t keyCode, bool pressed)
{
    // A joystick button is a key like any other to the input manager, so it shares the key-code
    // numbering that JoystickKeyCodeByName answers from. Without an input manager the press is
    // dropped.
    if (InputManager* input = InputManagerInstance())
        input->SetKeyState(keyCode, pressed);
}

int32_t JoystickKeyCodeByName(const char* name)
{
    return KeyCodeFromName(name);
}

void GetJoystickNames(dynamic_array<core::string>& names)
{
    // The caller's list is replaced, not extended, so that entry i is the name of the shell's
    // joystick i.
    names.clear_elements();
    const int count = CallShellJoystickCount();
    for (int i = 0; i < count; ++i)
    {
        char name[128];
        CallShellJoystickName(i, name, sizeof(name));
        names.push_back(core::string(name));
    }
}

int32_t SystemLanguageForCode(const char* code)
{
    if (code == nullptr || code[0] == 0)
        return 42;
    // Tried before the two-letter table, where any "zh" code would end as 6. "zh-Hant-HK" gives 41
    // here, while "zh-CN" matches no prefix and falls through to 6.
    static const struct { const char* prefix; int32_t value; } kChinese[] = {{"zh-Hans", 40}, {"zh-Hant", 41}, {"zh-HK", 41}, {"zh-TW", 41}};
    for (const auto& c : kChinese)
        if (strncmp(code, c.prefix, strlen(c.prefix)) == 0)
            return c.value;
    // Older and newer codes of one language share a value, such as "iw" and "he" with 17, or "in"
    // and "id" with 20.
    static const struct { char code[3]; int32_t value; } kLanguages[] = {
        {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},  {"da", 8},
        {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17},
        {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26},
        {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35},
        {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
    };
    if (strlen(code) < 2)
        return 42;
    // Only the first two characters count, so a region is ignored: "pt-BR" gives 28.
    for (const auto& l : kLanguages)
        if (code[0] == l.code[0] && code[1] == l.code[1])
            return l.value;
    return 42;
}

int32_t OperatingSystemVersionNumberFor(const char* version)
{
    int major = 0, minor = 0, patch = 0;
    // Parts that are absent stay 0, so "11" gives 110000 and "11.2.3" gives 110203. Text without a
    // leading number, empty text included, gives 0.
    if (version == nullptr || sscanf(version, "%d.%d.%d", &major, &minor, &patch) < 1)
        return 0;
    return major * 10000 + minor * 100 + patch;
}

uint32_t PhysicalMemoryMB()
{
    // In 64 bits: a machine of 4 GiB or more overflows a 32-bit byte count.
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 on failure, which must not reach the unsigned casts below.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Both factors are widened before they are multiplied: 1048576 pages of 4096 bytes make
    // 4294967296 bytes, which is 4096 MiB.
    return static_cast<uint32_t>(static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / (1024u * 1024u));
}

uint32_t GraphicsMemoryMBFor(uint32_t physicalMB)
{
    // The power is held in 64 bits because above 2147483648 a 32-bit one would shift to 0 and the
    // loop would never end. For 3000 MiB it stops at 4096 and the answer is 1024; for 0 it stays 1
    // and the answer is 0.
    uint64_t power = 1;
    while (power < physicalMB)
        power <<= 1;
    return static_cast<uint32_t>(power / 4);
}

void SetOpenURLHandler(OpenURLHandler handler)
{
    s_OpenURL = handler;
}

bool OpenURLWithSystem(const char* url)
{
    // The order of the tests guards the call: the handler runs only when both it and the URL are
    // there.
    return url != nullptr && s_OpenURL != nullptr && s_OpenURL(url);
}

core::string WebViewErrorPage(const char* description)
{
    core::string page("<html><center><font size=+5 color='red'>An error occurred:<br>");
    // Each character is escaped once in a single pass, so the ampersands of the inserted entities
    // are not escaped again. A null description gives the page without a detail text.
    for (const char* c = description != nullptr ? description : ""; *c != 0; ++c)
    {
        switch (*c)
        {
            case '<': page += "&lt;"; break;
            case '>': page += "&gt;"; break;
            case '&': page += "&amp;"; break;
            case '"': page += "&quot;"; break;
            case '\'': page += "&#39;"; break;
            // Other bytes pass unchanged, which keeps multi-byte UTF-8 sequences whole.
            default: page += *c; break;
        }
    }
    page += "</font></center></html>";
    return page;
}
