// The poses of interpolating bodies between fixed steps: the simulated pose goes back to the Transform before the
// frame's steps (so fixed-step scripts see it), and after them the Transform is placed between the last two simulated
// poses, or ahead of the last one by the body's velocities, for the time the frame shows.
#include <algorithm>
#include <cmath>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Physics/FiniteValues.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr uint8_t kInterpolate = 1;
constexpr uint8_t kExtrapolate = 2;

void PoseOf(const physx::PxRigidDynamic& actor, Vector3f& position, Quaternionf& rotation)
{
    const physx::PxTransform pose = actor.getGlobalPose();
    position = Vector3f(pose.p.x, pose.p.y, pose.p.z);
    rotation = Quaternionf(pose.q.x, pose.q.y, pose.q.z, pose.q.w);
}

int HierarchyDepth(const Transform* transform)
{
    int depth = 0;
    for (const Transform* t = transform != nullptr ? transform->GetParent() : nullptr; t != nullptr; t = t->GetParent())
        ++depth;
    return depth;
}

// The rotation the angular velocity turns through in elapsed seconds, before the pose's own.
Quaternionf ExtrapolatedRotation(const Vector3f& angular, float elapsed, const Quaternionf& rotation)
{
    const float speed = Magnitude(angular);
    if (!(speed > 1e-5f))
        return rotation;
    const float half = speed * elapsed * 0.5f;
    const Vector3f axis = angular * (std::sin(half) / speed);
    Quaternionf turn(axis.x, axis.y, axis.z, std::cos(half));
    const float length = Magnitude(turn);
    turn = length < 1e-5f ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f) : turn / length;
    return turn * rotation;
}
}  // namespace

float InterpolationFactor(double elapsed, float stepLength)
{
    // Without a step length there is nothing to divide by: the frame shows the simulated pose.
    if (!(stepLength > 0.0f))
        return 1.0f;
    const double factor = elapsed / double(stepLength);
    if (std::isnan(factor))
        return 1.0f;
    return float(std::clamp(factor, 0.0, 1.0));
}

void PhysicsManager::AddInterpolatedBody(Rigidbody& body)
{
    if (IsInterpolatedBody(body))
        return;
    m_InterpolatedBodies.push_back({&body, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), true});
}

void PhysicsManager::RemoveInterpolatedBody(Rigidbody& body)
{
    std::erase_if(m_InterpolatedBodies, [&body](const InterpolatedBody& entry) { return entry.body == &body; });
}

bool PhysicsManager::IsInterpolatedBody(const Rigidbody& body) const
{
    return std::any_of(m_InterpolatedBodies.begin(), m_InterpolatedBodies.end(), [&body](const InterpolatedBody& entry) { return entry.body == &body; });
}

void PhysicsManager::ResetInterpolation(Rigidbody& body)
{
    for (InterpolatedBody& entry : m_InterpolatedBodies)
        if (entry.body == &body)
            entry.reset = true;
}

void PhysicsManager::RememberInterpolationPoses()
{
    for (InterpolatedBody& entry : m_InterpolatedBodies)
    {
        entry.reset = false;
        if (entry.body->GetInterpolation() == kInterpolate && entry.body->GetActor() != nullptr)
            PoseOf(*entry.body->GetActor(), entry.previousPosition, entry.previousRotation);
    }
}

void PhysicsManager::ResetInterpolatedPoses()
{
    SetTransformMessagesEnabled(false);
    for (const InterpolatedBody& entry : m_InterpolatedBodies)
    {
        physx::PxRigidDynamic* actor = entry.body->GetActor();
        Transform* transform = entry.body->GetTransform();
        if (actor == nullptr || actor->isSleeping() || transform == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        PoseOf(*actor, position, rotation);
        if (IsFinite(position) && IsFinite(rotation))
            transform->SetWorldPositionAndRotation(position, rotation);
    }
    SetTransformMessagesEnabled(true);
}

void PhysicsManager::Interpolate()
{
    TimeManager* time = TimeManagerInstance();
    if (time != nullptr)
        InterpolateAt(time->GetDynamicTime().curFrameTime);
}

void PhysicsManager::InterpolateAt(double now)
{
    if (m_InterpolatedBodies.empty())
        return;
    const double elapsed = now - m_LastStepTime;
    const float factor = InterpolationFactor(elapsed, m_LastStepLength);
    // Parents before children, so a child's world pose is placed under its parent's interpolated one.
    std::vector<std::pair<int, const InterpolatedBody*>> ordered;
    ordered.reserve(m_InterpolatedBodies.size());
    for (const InterpolatedBody& entry : m_InterpolatedBodies)
        ordered.push_back({HierarchyDepth(entry.body->GetTransform()), &entry});
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    SetTransformMessagesEnabled(false);
    for (const auto& [depth, entry] : ordered)
    {
        physx::PxRigidDynamic* actor = entry->body->GetActor();
        Transform* transform = entry->body->GetTransform();
        if (entry->reset || actor == nullptr || actor->isSleeping() || transform == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        PoseOf(*actor, position, rotation);
        if (entry->body->GetInterpolation() == kInterpolate)
        {
            position = entry->previousPosition * (1.0f - factor) + position * factor;
            rotation = Slerp(entry->previousRotation, rotation, factor);
        }
        else if (entry->body->GetInterpolation() == kExtrapolate)
        {
            const physx::PxVec3 linear = actor->getLinearVelocity(), angular = actor->getAngularVelocity();
            position = position + Vector3f(linear.x, linear.y, linear.z) * float(elapsed);
            rotation = ExtrapolatedRotation(Vector3f(angular.x, angular.y, angular.z), float(elapsed), rotation);
        }
        else
            continue;
        // A pose no number (a body sent to infinity, a time gone wrong) would spread through the hierarchy: the
        // Transform keeps its last good one.
        if (IsFinite(position) && IsFinite(rotation))
            transform->SetWorldPositionAndRotation(position, rotation);
    }
    SetTransformMessagesEnabled(true);
}
