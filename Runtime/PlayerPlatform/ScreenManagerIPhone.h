// The screen manager as the app shell reads and drives it: the screen's size and orientation, the
// orientation the game requests, the orientations allowed for autorotation and the requested
// surface size.
//
// Least form: it keeps only the state the shell exchanges with the player. Orientation values:
// 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right; 5 requests autorotation.
#pragma once

// Back to the state at process start (tests run many launches).
void ResetScreenManager();
// At launch: the allowed autorotation flags and the default orientation from the player settings
// (4 becomes a request for autorotation, 0 to 3 a fixed orientation).
void ApplyStartupScreenOrientation();

// The surface's size; a portrait orientation on a surface wider than high turns landscape and the
// reverse. Answers the orientation kept.
int SetScreenSizeAndOrientation(unsigned width, unsigned height, int orientation);
void GetScreenSize(unsigned* width, unsigned* height);
bool IsAutorotationRequested();
bool IsOrientationAllowed(int orientation);
void SetOrientationAllowed(int orientation, bool allowed);
int GetEffectiveOrientation();
bool IsOrientationRequestPending();
void ClearOrientationRequest();
void RequestOrientation(int orientation);
void GetRequestedSurfaceSize(int* width, int* height);
void RequestSurfaceSize(int width, int height);
