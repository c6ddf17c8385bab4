// Queued property additions and their merge into a sheet's grouped id and descriptor arrays.
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

bool ShaderPropertySheet::QueueProperty(int type, int32_t id, uint32_t descriptor)
{
    if (type < kShaderPropFloat || type > kShaderPropMatrix)
    {
        VELMO_LOG_ERROR_FORMAT("Only float, vector and matrix properties can be queued (type %d)", type);
        return false;
    }
    m_Pending.push_back(PendingProperty{type, id, descriptor});
    return true;
}

void ShaderPropertySheet::CommitPendingProperties(ShaderPropertySheet& sheet)
{
    const size_t pendingCount = sheet.m_Pending.size();
    if (pendingCount == 0)
        return;
    int added[kShaderPropTypeCount] = {0, 0, 0, 0, 0};
    for (const PendingProperty& entry : sheet.m_Pending)
        ++added[entry.type];
    const int oldSize = sheet.m_Bounds[kShaderPropTypeCount];
    const int newSize = oldSize + int(pendingCount);
    sheet.m_Ids.resize_uninitialized(size_t(newSize));
    sheet.m_Descs.resize_uninitialized(size_t(newSize));

    // New starts and insertion points, walking the groups with a running position.
    int newStart[kShaderPropTypeCount];
    int insertAt[kShaderPropTypeCount] = {0, 0, 0, 0, 0};
    int running = 0;
    for (int type = 0; type < kShaderPropTypeCount; ++type)
    {
        newStart[type] = running;
        running += sheet.m_Bounds[type + 1] - sheet.m_Bounds[type];
        insertAt[type] = running;
        running += added[type];
    }
    // Moving from the last group down, and within a group from its last entry down, never overwrites an
    // entry before it has moved: every group only moves towards the end.
    for (int type = kShaderPropTypeCount - 1; type >= 0; --type)
    {
        const int oldStart = sheet.m_Bounds[type];
        const int shift = newStart[type] - oldStart;
        if (shift == 0)
            continue;
        for (int i = sheet.m_Bounds[type + 1] - 1; i >= oldStart; --i)
        {
            sheet.m_Ids[size_t(i + shift)] = sheet.m_Ids[size_t(i)];
            sheet.m_Descs[size_t(i + shift)] = sheet.m_Descs[size_t(i)];
        }
    }
    int total = 0;
    for (int type = 0; type < kShaderPropTypeCount; ++type)
    {
        total += added[type];
        sheet.m_Bounds[type + 1] += total;
    }
    for (const PendingProperty& entry : sheet.m_Pending)
    {
        const int at = insertAt[entry.type]++;
        sheet.m_Ids[size_t(at)] = entry.id;
        sheet.m_Descs[size_t(at)] = entry.descriptor;
    }
    sheet.m_Pending.clear();
    sheet.NewLayoutStamp();
}
