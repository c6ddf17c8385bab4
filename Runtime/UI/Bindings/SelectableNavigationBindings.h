// The selectable's navigation call (VelmoEngine.UI.Selectable's rectangle centre in world space), registered with the
// canvas calls.
#pragma once

void RegisterSelectableNavigationCalls();
