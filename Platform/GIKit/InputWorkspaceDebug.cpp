/*
 * Reads points straight out of a workspace's primary block. Both getters take their range check
 * from the count function, so a missing or short block makes every index fail before its memory is
 * read.
 */
#include "Platform/GIKit/InputWorkspaceDebug.h"
#include <cstring>

int32_t Enlighten::GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace)
{
    if (workspace == nullptr || workspace->m_InputWorkspacePrecomp.payload == nullptr || workspace->m_InputWorkspacePrecomp.length < 16)
        return 0;
    // The division drops an incomplete last point: 40 bytes give 2 points.
    return workspace->m_InputWorkspacePrecomp.length / 16;
}

bool Enlighten::GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, int32_t index, InputWorkspaceDebugPoint& point)
{
    if (index < 0 || index >= GetNumberOfPointsInInputWorkspace(workspace))
        return false;
    const uint8_t* at = static_cast<const uint8_t*>(workspace->m_InputWorkspacePrecomp.payload) + size_t(index) * 16;
    // Copied bytewise, since the untyped payload promises no float alignment.
    std::memcpy(point.position, at, 12);
    std::memcpy(&point.word, at + 12, 4);
    return true;
}

bool Enlighten::GetInputWorkspaceLitDebugPoint(const InputWorkspace* workspace, const InputLightingBuffer* lighting, int32_t index,
                                               InputWorkspaceLitDebugPoint& point)
{
    if (lighting == nullptr || index < 0 || index >= GetNumberOfPointsInInputWorkspace(workspace))
        return false;
    // The index is only validated, as one colour serves all points.
    std::memcpy(point.colour, lighting->rgb, sizeof(point.colour));
    return true;
}
