// The camera module in the player: once graphics are up, the player's render slot makes every camera
// of a display cull and draw (the renderCamerasForDisplay core hook); at shutdown the hook goes again.
#pragma once

void InstallCameraRendering();
// The screen now renders at width x height: every registered camera that draws to the screen takes
// that target size, and those whose aspect follows their pixel rect recompute it. Installed as the
// player's screen-size hook while cameras render.
void FollowScreenSize(int width, int height);
struct TypeRecord;
// The scene classes the player reaches only through stored data (cameras, mesh renderers and filters):
// taking their records is what keeps their object files linked.
const TypeRecord* const* CameraSceneClasses(int& count);
