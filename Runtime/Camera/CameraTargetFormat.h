// The colour format of the textures a camera draws into when it does not draw straight into its target:
// the stack's intermediate, the image-effect temporaries, grab and reflection targets.
#pragma once
#include <cstdint>

// HDR (asked and allowed by the current tier): half float, or 11/11/10 float with the tier's HDR mode 2,
// where the device renders them. Otherwise format 8 (unless skipped) where renderable, else the device's
// default colour format (7).
int32_t ChooseCameraTargetFormat(bool hdr, bool deferred, bool skipFormat8);
