// The depth-first walk from an output's source: weights and speeds multiply along the path, play states combine,
// and a visitor decides per node whether to descend. The prepare pass advances time, delivers the play-state and
// graph notifications and calls PrepareFrame once per frame id.
#pragma once
#include "Runtime/Animation/Director/DirectorTypes.h"

struct PlayableVisitor
{
    bool (*callback)(PlayableVisit& visit, PlayableVisitor& visitor);
    uint8_t allThreadSafe = 1;
    void* userData = nullptr;
};

void TraversePlayables(PlayableVisitor& visitor, PlayableVisit& visit);
bool PrepareFrameVisitor(PlayableVisit& visit, PlayableVisitor& visitor);
bool ProcessFrameVisitor(PlayableVisit& visit, PlayableVisitor& visitor);
void NotifyPlayState(Playable& playable, const DirectorFrameInfo& info);
