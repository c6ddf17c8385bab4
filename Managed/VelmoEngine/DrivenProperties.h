// Whether the player's driven-property tracker records anything. It does not: DrivenPropertyTracker.Add and Clear are
// empty (RectTransform.cpp), as driven properties are marked for editing tools only. A body that tells the tracker
// once per child in a hot loop (a layout group's placement) may test this constant and leave the empty call out; the
// tracker's bodies assert it, so a tracker that comes to record something must set it and the calls come back.
#pragma once

namespace velmo_engine
{
inline constexpr bool kDrivenPropertiesRecorded = false;
} // namespace velmo_engine
