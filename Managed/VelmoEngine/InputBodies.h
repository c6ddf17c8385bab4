// The touch read by value, inline: scripts read every touch every frame, so a caller pays the internal call alone.
// The generated header includes this file last.
#pragma once

// The internal call writes the whole record or raises "Index out of bounds." before anything is returned, so the
// record is not cleared first.
inline VelmoEngine_Touch VelmoEngine_Input_GetTouch(int32_t index, const VmMethodRecord*)
{
    VelmoEngine_Touch touch;
    VelmoEngine_Input_INTERNAL_CALL_GetTouch(index, &touch, nullptr);
    return touch;
}
