/*
 * Moves a Transform's local pose through m_State, which lasts between calls. Writing fills it from
 * the Transform first, and reading applies it to the Transform afterwards. With the Transform
 * gone, writing sends the last pose held, and reading still consumes the stream.
 */
#include "Runtime/Networking/ObservedTransform.h"
#include <algorithm>
#include "Runtime/Networking/StatePacker.h"

void ObservedTransform::Serialize(StatePacker& packer, const NetworkMessageInfo&)
{
    Transform* transform = m_Transform.Get();
    if (!packer.IsReading() && transform != nullptr)
    {
        const Vector3f position = transform->ReadLocalPosition();
        const Quaternionf rotation = transform->ReadLocalRotation();
        const Vector3f scale = transform->ReadLocalScale();
        // Ten floats in a fixed order: 0 to 2 position, 3 to 6 rotation with w last, 7 to 9 scale.
        // The copies below cut at 3 and 7.
        const float pose[10] = {position.x, position.y, position.z, rotation.x, rotation.y,
                                rotation.z, rotation.w, scale.x,    scale.y,    scale.z};
        std::copy(pose, pose + 3, m_State.position);
        std::copy(pose + 3, pose + 7, m_State.rotation);
        std::copy(pose + 7, pose + 10, m_State.scale);
    }
    SerializeTransformState(m_State, packer);
    if (!packer.IsReading() || transform == nullptr)
        return;
    const float* p = m_State.position;
    const float* q = m_State.rotation;
    const float* s = m_State.scale;
    transform->SetLocalTRS(Vector3f(p[0], p[1], p[2]), Quaternionf(q[0], q[1], q[2], q[3]), Vector3f(s[0], s[1], s[2]));
}
