/*
 * Keeps the integration's latest node records and turns them into tracking events, key and axis
 * states, and camera poses. Refresh refills m_States and then compares it with m_KnownNodes to
 * raise events; UpdateControllers polls the controllers separately and writes to the input hooks.
 * The pose queries read m_States and combine it with the poses remembered for tracked cameras,
 * which Reset and the destructor put back. The configuration must outlive this object, as its
 * callbacks are read at each use.
 */
#include "Runtime/VR/VRTrackedNodeManager.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include "Runtime/VR/VRDeviceHooks.h"

namespace
{
Vector3f ToVector(const float* v)
{
    return Vector3f(v[0], v[1], v[2]);
}

Quaternionf ToQuaternion(const float* q)
{
    return Quaternionf(q[0], q[1], q[2], q[3]);
}

int32_t KeyCode(const char* name)
{
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    return hooks.keyCodeFromName != nullptr ? hooks.keyCodeFromName(name) : -1;
}

bool KeyDown(const char* name)
{
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    const int32_t code = KeyCode(name);
    // Codes of 0 and below count as no key, which covers both an unknown name reported that way
    // and the -1 for a missing hook.
    return code > 0 && hooks.getKey != nullptr && hooks.getKey(code);
}

void SetKey(const char* name, bool down)
{
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    const int32_t code = KeyCode(name);
    if (code > 0 && hooks.setKey != nullptr)
        hooks.setKey(code, down);
}
}  // namespace

void VRTrackedNodeManager::MakeResetRecord(VRNodeState& record)
{
    std::memset(&record, 0, sizeof(record));
    record.nodeType = kVRNodeUnused;
    // An all-zero quaternion is not a rotation, so the three quaternions get w = 1 and become
    // identity.
    record.rotation[3] = 1.0f;
    record.angularVelocity[3] = 1.0f;
    record.angularAcceleration[3] = 1.0f;
}

VRTrackedNodeManager::VRTrackedNodeManager(VRDeviceConfiguration* configuration) : m_Configuration(configuration), m_States(kMemVR)
{
    // 255 marks a button that was not reported, the same marker UpdateControllers uses.
    std::memset(m_PreviousAnyButtons, 255, sizeof(m_PreviousAnyButtons));
    // Reset reads m_Configuration without a null test, so the configuration must be valid at
    // construction.
    Reset();
}

VRTrackedNodeManager::~VRTrackedNodeManager()
{
    // Stereo cameras get back the poses they had before tracking moved them.
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    for (const auto& entry : m_RememberedPoses)
        if (hooks.setLocalPose != nullptr)
            hooks.setLocalPose(entry.first, &entry.second.position.x, &entry.second.rotation.x);
}

void VRTrackedNodeManager::Reset()
{
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    // The poses go back before the map is cleared, since it holds the only copy.
    for (const auto& entry : m_RememberedPoses)
        if (hooks.setLocalPose != nullptr)
            hooks.setLocalPose(entry.first, &entry.second.position.x, &entry.second.rotation.x);
    m_RememberedPoses.clear();
    // m_KnownNodes is left alone, so the next Refresh still compares against the nodes known
    // before the reset.
    m_States.clear();
    m_States.resize(kVRNodeRecordCount);
    for (VRNodeState& record : m_States)
        MakeResetRecord(record);
    // These point into m_States and must be taken again after a resize. The first two records are
    // used as left and right eye by position, whatever their nodeType says.
    m_LeftEye = &m_States[0];
    m_RightEye = &m_States[1];
    if (m_Configuration->onTrackingReset != nullptr)
        m_Configuration->onTrackingReset();
}

void VRTrackedNodeManager::Refresh()
{
    if (m_Configuration->updateNodes == nullptr)
        return;
    // Only the type is cleared; the other fields keep their last values until the integration
    // overwrites them.
    for (VRNodeState& record : m_States)
        record.nodeType = kVRNodeUnused;
    m_Configuration->updateNodes(m_States.data(), static_cast<int>(m_States.size()));
    // The integration's names are read only within their 64 bytes from here on.
    for (VRNodeState& record : m_States)
        record.name[kVRNameLength - 1] = '\0';
    m_LeftEye = &m_States[0];
    m_RightEye = &m_States[1];
    RaiseTrackingEvents();
}

void VRTrackedNodeManager::Raise(int eventType, const VRNodeState& node, bool tracked)
{
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    if (hooks.invokeTrackingEvent != nullptr)
        hooks.invokeTrackingEvent(eventType, node.nodeType, node.uniqueId, tracked);
}

void VRTrackedNodeManager::RaiseTrackingEvents()
{
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    // Returning before m_KnownNodes changes means that nodes present now are still announced as
    // added once a listener exists.
    if (hooks.invokeTrackingEvent == nullptr)
        return;
    dynamic_array<uint64_t> seen(kMemTempAlloc);
    for (const VRNodeState& record : m_States)
    {
        // Records in use must be packed at the front, because the first unused one ends the walk.
        if (record.nodeType == kVRNodeUnused)
            break;
        seen.push_back(record.uniqueId);
        const bool tracked = record.tracked != 0;
        auto known = m_KnownNodes.find(record.uniqueId);
        if (known == m_KnownNodes.end())
        {
            // A new node that is already tracked raises two events, added and then acquired; an
            // untracked one raises only added.
            Raise(kVRTrackingNodeAdded, record, tracked);
            if (tracked)
                Raise(kVRTrackingAcquired, record, true);
            m_KnownNodes.emplace(record.uniqueId, record);
        }
        else if ((known->second.tracked != 0) != tracked)
        {
            Raise(tracked ? kVRTrackingAcquired : kVRTrackingLost, record, tracked);
            // Only the tracked flag is updated, so a later removal event carries the node type
            // from when the node was first seen.
            known->second.tracked = record.tracked;
        }
    }
    // Removal runs after the walk every time, also when the integration filled every record.
    if (seen.size() < m_KnownNodes.size())
    {
        // The ids seen are all in m_KnownNodes by now, so fewer seen than known means a node has
        // gone: with 1, 2, 3 known and 1, 3 seen, node 2 is removed. The size test relies on ids
        // being distinct within one refresh.
        for (auto it = m_KnownNodes.begin(); it != m_KnownNodes.end();)
        {
            bool present = false;
            for (uint64_t id : seen)
                present = present || id == it->first;
            if (present)
            {
                ++it;
                continue;
            }
            const bool tracked = it->second.tracked != 0;
            // A node that vanishes while tracked is reported lost before it is removed, and both
            // events carry its last known tracked state.
            if (tracked)
                Raise(kVRTrackingLost, it->second, true);
            Raise(kVRTrackingNodeRemoved, it->second, tracked);
            // Erasing invalidates the iterator, so the walk goes on from the one erase returns.
            it = m_KnownNodes.erase(it);
        }
    }
}

void VRTrackedNodeManager::UpdateControllers()
{
    if (m_Configuration->queryControllers == nullptr)
        return;
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    char key[64];
    // The merged "joystick button" keys are read before this poll writes anything, so they show
    // what earlier polls or other input left there.
    bool before[kVRControllerButtons];
    for (int b = 0; b < kVRControllerButtons; ++b)
    {
        std::snprintf(key, sizeof(key), "joystick button %d", b);
        before[b] = KeyDown(key);
    }
    VRControllerRecord records[kVRMaxControllers];
    // The records are prefilled with "not reported" markers: an empty name, 255 for buttons and
    // 255.0 for axes. The integration then fills in only what a controller has.
    for (VRControllerRecord& record : records)
    {
        std::memset(record.name, 0, sizeof(record.name));
        for (float& axis : record.axes)
            axis = 255.0f;
        std::memset(record.buttons, 255, sizeof(record.buttons));
    }
    m_Configuration->queryControllers(records, kVRMaxControllers);
    // Each known name starts as disconnected and is set back when its controller appears in this
    // poll.
    for (auto& entry : m_JoystickNames)
        entry.second = false;
    uint8_t any[kVRControllerButtons];
    std::memset(any, 255, sizeof(any));
    for (const VRControllerRecord& record : records)
    {
        const core::string name = VRFixedName(record.name, sizeof(record.name));
        if (name.empty())
            break;
        // Key names count joysticks from 1, so registry number 0 leads to "joystick 1 button 0".
        const int32_t joystick = (hooks.joystickNumber != nullptr ? hooks.joystickNumber(name.c_str()) : 0) + 1;
        m_JoystickNames[name] = true;
        for (int b = 0; b < kVRControllerButtons; ++b)
        {
            const uint8_t value = record.buttons[b];
            if (value == 255)
                continue;
            std::snprintf(key, sizeof(key), "joystick %d button %d", joystick, b);
            SetKey(key, value != 0);
            // Merges one button over the controllers: the first report replaces the 255, later
            // ones are ORed in. Reports of 0 and 1 give 1, and a button nobody reports stays 255.
            any[b] = any[b] == 255 ? value : static_cast<uint8_t>(any[b] | value);
        }
        for (int a = 0; a < kVRControllerAxes; ++a)
            if (record.axes[a] < 255.0f && hooks.setJoystickAxis != nullptr)
                hooks.setJoystickAxis(joystick, a, record.axes[a]);
    }
    for (int b = 0; b < kVRControllerButtons; ++b)
    {
        if (any[b] == 255)
            continue;
        // If the previous merged value was nonzero, 255 included, the key follows the current one.
        // If it was 0, the key keeps the state read before the poll, so idle controllers do not
        // release a button held through other input.
        const bool down = (m_PreviousAnyButtons[b] != 0 && any[b] != 0) || (m_PreviousAnyButtons[b] == 0 && before[b]);
        std::snprintf(key, sizeof(key), "joystick button %d", b);
        SetKey(key, down);
    }
    std::memcpy(m_PreviousAnyButtons, any, sizeof(any));
    // The map keeps names from earlier polls, so a controller that disappeared is reported as
    // disconnected.
    for (const auto& entry : m_JoystickNames)
        if (hooks.setJoystickConnected != nullptr)
            hooks.setJoystickConnected(entry.first.c_str(), entry.second);
}

void VRTrackedNodeManager::RememberPose(int32_t transformId)
{
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    Pose pose;
    // The first pose wins: a repeated call must not overwrite it, because tracking may have moved
    // the transform since. The callback below therefore runs once per remembered transform.
    if (hooks.getLocalPose == nullptr || m_RememberedPoses.count(transformId) != 0 ||
        !hooks.getLocalPose(transformId, &pose.position.x, &pose.rotation.x))
        return;
    m_RememberedPoses.emplace(transformId, pose);
    if (m_Configuration->onTrackedCameraAdded != nullptr)
        m_Configuration->onTrackedCameraAdded(transformId, &pose.position.x, &pose.rotation.x);
}

void VRTrackedNodeManager::ForgetPose(int32_t transformId)
{
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    auto it = m_RememberedPoses.find(transformId);
    Pose current;
    // The current pose is read only to check that the transform can still be reached; its value is
    // not used.
    if (it == m_RememberedPoses.end() || hooks.getLocalPose == nullptr || !hooks.getLocalPose(transformId, &current.position.x, &current.rotation.x))
        return;
    if (hooks.setLocalPose != nullptr)
        hooks.setLocalPose(transformId, &it->second.position.x, &it->second.rotation.x);
    m_RememberedPoses.erase(it);
}

const VRNodeState* VRTrackedNodeManager::FirstOfType(int nodeType) const
{
    // The first match wins, and the pointer leads into m_States, so it must not be kept across a
    // Refresh or Reset.
    for (const VRNodeState& record : m_States)
        if (record.nodeType == nodeType)
            return &record;
    return nullptr;
}

Vector3f VRTrackedNodeManager::NodePosition(int nodeType, int32_t transformId) const
{
    // Types from 6 up are not looked up and give the origin, as does a type that no record has.
    const VRNodeState* node = nodeType < 6 ? FirstOfType(nodeType) : nullptr;
    if (node == nullptr)
        return Vector3f(0, 0, 0);
    const Vector3f p = ToVector(node->position);
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    Pose ignored;
    // If the transform's pose cannot be read, the raw tracking position is returned without the
    // camera's offset.
    if (hooks.getLocalPose == nullptr || !hooks.getLocalPose(transformId, &ignored.position.x, &ignored.rotation.x))
        return p;
    auto it = m_RememberedPoses.find(transformId);
    const Pose remembered = it != m_RememberedPoses.end() ? it->second : Pose();
    // Tracking is applied inside the remembered pose: a camera placed at (0, 1.5, 0) without
    // rotation and a node at (0, 0.1, 0) give (0, 1.6, 0).
    return remembered.position + RotateVectorByQuat(remembered.rotation, p);
}

Quaternionf VRTrackedNodeManager::NodeRotation(int nodeType, int32_t transformId) const
{
    const VRNodeState* node = nodeType < 6 ? FirstOfType(nodeType) : nullptr;
    if (node == nullptr)
        return Quaternionf(0, 0, 0, 1);
    const Quaternionf q = ToQuaternion(node->rotation);
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    Pose ignored;
    if (hooks.getLocalPose == nullptr || !hooks.getLocalPose(transformId, &ignored.position.x, &ignored.rotation.x))
        return q;
    auto it = m_RememberedPoses.find(transformId);
    const Pose remembered = it != m_RememberedPoses.end() ? it->second : Pose();
    // The remembered rotation stands on the left, so the tracked rotation acts within its frame;
    // swapping the factors gives a different result.
    return remembered.rotation * q;
}

Matrix4x4f VRTrackedNodeManager::EyeViewMatrix(int eye, int32_t transformId) const
{
    Pose rel;
    // The eye index is used directly as a node type, so the two numberings must agree.
    const VRNodeState* e = FirstOfType(eye);
    const VRNodeState* c = FirstOfType(kVRNodeCenterEye);
    if (e != nullptr && c != nullptr)
    {
        // Expresses the eye relative to the centre eye. The conjugate is the inverse only for unit
        // quaternions. With the centre at (0, 1.6, 0) and an eye at (-0.032, 1.6, 0), both
        // unrotated, the offset is (-0.032, 0, 0).
        const Quaternionf inverse = Conjugate(ToQuaternion(c->rotation));
        rel.position = RotateVectorByQuat(inverse, ToVector(e->position) - ToVector(c->position));
        rel.rotation = Normalize(inverse * ToQuaternion(e->rotation));
    }
    Pose pose = rel;
    Pose world;
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    // The transform's world pose stands for the centre eye, and the eye offset is added in its
    // frame. If it cannot be read, the view is built from the offset alone.
    if (hooks.getWorldPose != nullptr && hooks.getWorldPose(transformId, &world.position.x, &world.rotation.x))
    {
        pose.position = world.position + RotateVectorByQuat(world.rotation, rel.position);
        pose.rotation = Normalize(world.rotation * rel.rotation);
    }
    // The inverse of the rigid pose, looking down -z.
    const Vector3f axes[3] = {RotateVectorByQuat(pose.rotation, Vector3f(1, 0, 0)), RotateVectorByQuat(pose.rotation, Vector3f(0, 1, 0)),
                              RotateVectorByQuat(pose.rotation, Vector3f(0, 0, 1))};
    Matrix4x4f view;
    for (int row = 0; row < 3; ++row)
    {
        // Negating the third row makes a point 5 units in front of the eye come out at z = -5.
        const float sign = row == 2 ? -1.0f : 1.0f;
        view.Get(row, 0) = sign * axes[row].x;
        view.Get(row, 1) = sign * axes[row].y;
        view.Get(row, 2) = sign * axes[row].z;
        view.Get(row, 3) = -sign * (axes[row].x * pose.position.x + axes[row].y * pose.position.y + axes[row].z * pose.position.z);
    }
    view.Get(3, 0) = view.Get(3, 1) = view.Get(3, 2) = 0.0f;
    view.Get(3, 3) = 1.0f;
    return view;
}

float VRTrackedNodeManager::EyeSeparation() const
{
    // Each position is first turned back by its own eye's rotation, so the distance lies along x
    // even when the head is turned. Eyes at -0.032 and 0.032 give 0.064.
    const float left = RotateVectorByQuat(Conjugate(ToQuaternion(m_LeftEye->rotation)), ToVector(m_LeftEye->position)).x;
    const float right = RotateVectorByQuat(Conjugate(ToQuaternion(m_RightEye->rotation)), ToVector(m_RightEye->position)).x;
    return std::fabs(right - left);
}
