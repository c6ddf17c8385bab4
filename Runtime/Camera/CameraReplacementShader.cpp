/*
 * Holds a camera's replacement shader by instance id and resolves it on each request, so a shader
 * that no longer resolves reads as null.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Shaders/Shader.h"

Shader* Camera::GetReplacementShader() const
{
    return dynamic_cast<Shader*>(PPtrBase::Resolve(m_ReplacementShader.GetInstanceID()));
}

void Camera::AssignReplacementShader(Shader* shader, const char* tag)
{
    m_ReplacementShader.SetInstanceID(shader != nullptr ? shader->GetInstanceID() : 0);
    m_ReplacementTag.assign(tag != nullptr ? tag : "");
}

void Camera::ResetReplacementShader()
{
    AssignReplacementShader(nullptr, "");
}
