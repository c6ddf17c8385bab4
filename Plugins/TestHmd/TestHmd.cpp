/*
 * Offers the host a headset with no hardware behind it, set up from a text file of "key = value"
 * lines. TestHmdPluginLoad finds the registration interface and hands over a definition with two
 * callbacks; Initialize then reads the file named on the command line and fills the configuration,
 * including the pointers to the other callbacks. Node and controller callbacks read the shared
 * s_Settings, which TestHmdCurrentSettings also gives out by reference, so a change there shows in
 * their next call, while values Initialize has copied stay as they were.
 */
#include "Plugins/TestHmd/TestHmd.h"
#include <cstdio>
#include <cstring>
#include <fstream>
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/PluginInterface/PluginInterfaceRegistry.h"
#include "Runtime/VR/VRIntegrationInterface.h"

namespace
{
// A barrel the lens-distortion mirror draws: the grid's points pulled toward its centre by a factor 1 - 0.2 r² (r from the
// centre in half-sides), so each eye's picture shrinks to a cushion and the corners of its half stay black.
void BuildDistortionMesh(int, int columns, int rows, float* positions, float* uvs, uint16_t* indices)
{
    // Fewer than two points a side would divide by zero below; the caller's buffers are then left
    // untouched.
    if (columns < 2 || rows < 2)
        return;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const float u = static_cast<float>(column) / static_cast<float>(columns - 1);
            const float v = static_cast<float>(row) / static_cast<float>(rows - 1);
            const float dx = u * 2.0f - 1.0f, dy = v * 2.0f - 1.0f;
            // A corner has r² = 2, so the factor is 0.6 and the corner at 0 moves to 0.2; the
            // middle of a side has 0.8 and moves to 0.1; the centre stays at 0.5. The texture
            // coordinates keep the even grid, and that difference makes the distortion.
            const float shrink = 1.0f - 0.2f * (dx * dx + dy * dy);
            const int i = row * columns + column;
            positions[i * 2] = 0.5f + dx * shrink * 0.5f;
            positions[i * 2 + 1] = 0.5f + dy * shrink * 0.5f;
            uvs[i * 2] = u;
            uvs[i * 2 + 1] = v;
        }
    // The caller provides room for two floats per point in each array and six indices per cell: a
    // 3 by 3 grid has 9 points and 24 indices.
    int k = 0;
    for (int row = 0; row + 1 < rows; ++row)
        for (int column = 0; column + 1 < columns; ++column)
        {
            const auto at = [columns](int r, int c) { return static_cast<uint16_t>(r * columns + c); };
            // Two triangles share the cell's diagonal and wind the same way. With three columns
            // the first cell is 0, 3, 4 and 0, 4, 1. Indices are 16 bits wide, which limits the
            // grid to 65536 points.
            const uint16_t cell[6] = {at(row, column), at(row + 1, column), at(row + 1, column + 1), at(row, column), at(row + 1, column + 1), at(row, column + 1)};
            for (uint16_t index : cell)
                indices[k++] = index;
        }
}

// Holds the defaults until Initialize loads a file or a caller changes it through
// TestHmdCurrentSettings.
TestHmdSettings s_Settings;

// One triangle over each eye's lower-left corner, in the eye's normalized viewport.
void OcclusionMesh(int, const float** vertices, const uint16_t** indices, int* indexCount)
{
    // Static because the caller receives pointers to these arrays, which must outlive the call.
    static const float kCorner[6] = {0.0f, 0.0f, 0.25f, 0.0f, 0.0f, 0.25f};
    static const uint16_t kTriangle[3] = {0, 1, 2};
    *vertices = kCorner;
    *indices = kTriangle;
    *indexCount = 3;
}

// "\r" is in the set for files with Windows line ends; getline has already removed the "\n".
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// strtoul accepts a minus sign and wraps the number round, so a leading '-' is refused by hand.
// Text after the digits, as in "12px", is refused too, and `out` changes only on success.
bool ReadUnsigned(const std::string& text, uint32_t limit, uint32_t& out)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || text[0] == '-' || value > limit)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

// Unlike ReadUnsigned this writes `out` even when it refuses the text. Ranges are left to the
// caller, whose comparisons also turn away a NaN.
bool ReadFloat(const std::string& text, float& out)
{
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

void UpdateNodes(VRNodeState* states, int count)
{
    // It is all four nodes or none: a shorter array is left as it came.
    if (!s_Settings.trackedNodes || count < 4)
        return;
    static const char* const kNames[] = {"Left Eye", "Right Eye", "Center Eye", "Head"};
    for (int k = 0; k < 4; ++k)
    {
        VRNodeState& node = states[k];
        // Clearing first leaves positions and motion at zero, so only the fourth element needs
        // setting to make the rotation an identity quaternion; all zeros would be no rotation at
        // all.
        std::memset(&node, 0, sizeof(node));
        std::snprintf(node.name, sizeof(node.name), "%s", kNames[k]);
        node.uniqueId = 0x7E57000u + static_cast<uint64_t>(k);
        node.nodeType = k;
        node.availability = 3;
        // The eyes sit on either side of the centre, so they are twice eyeOffset apart: 0.03 gives
        // 0.06.
        node.position[0] = k == 0 ? -s_Settings.eyeOffset : (k == 1 ? s_Settings.eyeOffset : 0.0f);
        node.rotation[3] = 1.0f;
        node.angularVelocity[3] = 1.0f;
        node.angularAcceleration[3] = 1.0f;
        node.tracked = 1;
    }
}

// Fills at most the first record; without a configured name the caller's records stay as they are.
void QueryControllers(VRControllerRecord* records, int capacity)
{
    if (s_Settings.controller.empty() || capacity < 1)
        return;
    std::snprintf(records[0].name, sizeof(records[0].name), "%s", s_Settings.controller.c_str());
}

void QueryModel(VRDeviceConfiguration* configuration)
{
    std::snprintf(configuration->model, sizeof(configuration->model), "%s", "Test HMD");
    configuration->refreshRate = 60.0f;
}

bool Present()
{
    return true;
}

bool Initialize(VRDeviceConfiguration* configuration)
{
    const char* path = CommandLine::GetArgumentValue("testhmdSettings");
    if (path != nullptr && path[0] != '\0')
    {
        // Read into a local, so a bad file leaves the current settings alone. It starts from the
        // defaults, so a key missing from the file gets its default and not an earlier value.
        TestHmdSettings read;
        std::string error;
        if (!ReadTestHmdSettings(path, read, error))
        {
            std::fprintf(stderr, "testhmd: %s\n", error.c_str());
            return false;
        }
        s_Settings = read;
    }
    configuration->eyeWidth = s_Settings.eyeWidth;
    configuration->eyeHeight = s_Settings.eyeHeight;
    configuration->setCount = s_Settings.setCount;
    configuration->layoutMask = s_Settings.layoutMask;
    configuration->mirrorMode = s_Settings.mirrorMode;
    configuration->syncMode = s_Settings.syncMode;
    configuration->renderScaleOffset = s_Settings.renderScaleOffset;
    configuration->hasTrackedNodes = s_Settings.trackedNodes;
    configuration->updateNodes = &UpdateNodes;
    configuration->queryControllers = &QueryControllers;
    configuration->queryModel = &QueryModel;
    configuration->buildDistortionMesh = &BuildDistortionMesh;
    // Chosen once here: changing occlusionMesh later does not affect a pointer already handed
    // over. trackedNodes, in contrast, is also checked at each UpdateNodes call.
    configuration->occlusionMesh = s_Settings.occlusionMesh ? &OcclusionMesh : nullptr;
    return true;
}
}  // namespace

TestHmdSettings& TestHmdCurrentSettings()
{
    return s_Settings;
}

// Each line is applied as it is read: keys not named keep their incoming values, the last of a
// repeated key wins, and after a failure the earlier lines stay applied.
bool ReadTestHmdSettings(const std::string& path, TestHmdSettings& settings, std::string& error)
{
    std::ifstream file(path);
    if (!file)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line))
    {
        ++number;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        // Without a '#' find gives npos and substr keeps the whole line. A '#' starts a comment
        // anywhere, so no value can contain one.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        // The first '=' splits the line, so "controller = a=b" gives the value "a=b".
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
        {
            error = where + "no \"key = value\" in \"" + line + "\"";
            return false;
        }
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        uint32_t whole = 0;
        bool read = true;
        // The mirrorMode and syncMode conditions do the reading themselves. A bad value such as
        // "mirrorMode = 9" makes the condition false and falls through to the last test, which
        // leaves out these two keys so that the error reads "bad value" and not "unknown key".
        if (key == "eyeWidth" || key == "eyeHeight")
            read = ReadUnsigned(value, 16384, key == "eyeWidth" ? settings.eyeWidth : settings.eyeHeight);
        else if (key == "setCount")
            read = ReadUnsigned(value, 3, settings.setCount);
        else if (key == "layoutMask")
            read = ReadUnsigned(value, 7, settings.layoutMask);
        else if (key == "mirrorMode" && (read = ReadUnsigned(value, 4, whole)))
            settings.mirrorMode = static_cast<int32_t>(whole);
        else if (key == "syncMode" && (read = ReadUnsigned(value, 2, whole)))
            settings.syncMode = static_cast<int32_t>(whole);
        else if (key == "renderScaleOffset")
            read = ReadFloat(value, settings.renderScaleOffset) && settings.renderScaleOffset > -1.0f && settings.renderScaleOffset <= 9.0f;
        else if (key == "trackedNodes" || key == "occlusionMesh")
        {
            // Other words store false first and are then refused below.
            read = value == "true" || value == "false";
            (key == "trackedNodes" ? settings.trackedNodes : settings.occlusionMesh) = value == "true";
        }
        else if (key == "eyeOffset")
            read = ReadFloat(value, settings.eyeOffset) && settings.eyeOffset >= 0.0f && settings.eyeOffset < 1.0f;
        else if (key == "controller")
            settings.controller = value.substr(0, kVRControllerNameLength - 1);
        else if (key != "mirrorMode" && key != "syncMode")
        {
            error = where + "unknown key \"" + key + "\"";
            return false;
        }
        if (!read)
        {
            error = where + "bad value \"" + value + "\" for " + key;
            return false;
        }
    }
    return true;
}

bool TestHmdPluginLoad(PluginInterfaceRegistry* registry)
{
    auto* registration = registry != nullptr && registry->LookupInterfaceByHalves != nullptr
                             ? static_cast<VRDeviceRegistrationInterface*>(
                                   registry->LookupInterfaceByHalves(kVRRegistrationInterfaceHigh, kVRRegistrationInterfaceLow))
                             : nullptr;
    // Covers a null registry, a registry without the lookup, and a lookup that finds nothing;
    // nothing has been registered in these cases.
    if (registration == nullptr)
        return false;
    VRDeviceDefinition definition;
    // Leaves the members not set below at zero instead of whatever was on the stack.
    std::memset(&definition, 0, sizeof(definition));
    std::snprintf(definition.name, sizeof(definition.name), "%s", "testhmd");
    std::snprintf(definition.familyName, sizeof(definition.familyName), "%s", "Test HMD");
    definition.initialize = &Initialize;
    definition.isPresent = &Present;
    registration->registerDevice(&definition);
    return true;
}
