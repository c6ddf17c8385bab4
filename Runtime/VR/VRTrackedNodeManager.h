// The tracked nodes a device reports every frame (eyes, head, hands, controllers): their states, the tracking
// events raised to managed code as nodes appear, vanish, gain and lose tracking, the stereo cameras' remembered
// local poses, the per-eye view matrices and the eye separation, and the controllers copied into the input
// manager's joysticks.
#pragma once
#include <cstdint>
#include <map>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/VR/VRIntegrationInterface.h"

enum VRTrackingEventType : int
{
    kVRTrackingNodeAdded = 0,
    kVRTrackingNodeRemoved = 1,
    kVRTrackingAcquired = 2,
    kVRTrackingLost = 3,
};

class VRTrackedNodeManager
{
public:
    explicit VRTrackedNodeManager(VRDeviceConfiguration* configuration);
    ~VRTrackedNodeManager();

    void Reset();
    void Refresh();
    void RaiseTrackingEvents();
    void UpdateControllers();

    void RememberPose(int32_t transformId);
    void ForgetPose(int32_t transformId);
    Vector3f NodePosition(int nodeType, int32_t transformId) const;
    Quaternionf NodeRotation(int nodeType, int32_t transformId) const;
    Matrix4x4f EyeViewMatrix(int eye, int32_t transformId) const;
    float EyeSeparation() const;

    const dynamic_array<VRNodeState>& States() const { return m_States; }
    size_t KnownNodeCount() const { return m_KnownNodes.size(); }
    static void MakeResetRecord(VRNodeState& record);

private:
    struct Pose
    {
        Vector3f position;
        Quaternionf rotation = Quaternionf(0, 0, 0, 1);
    };
    const VRNodeState* FirstOfType(int nodeType) const;
    void Raise(int eventType, const VRNodeState& node, bool tracked);

    VRDeviceConfiguration* m_Configuration;
    std::map<uint64_t, VRNodeState> m_KnownNodes;
    std::map<int32_t, Pose> m_RememberedPoses;
    dynamic_array<VRNodeState> m_States;
    VRNodeState* m_LeftEye = nullptr;
    VRNodeState* m_RightEye = nullptr;
    std::map<core::string, bool> m_JoystickNames;
    uint8_t m_PreviousAnyButtons[kVRControllerButtons];
};
