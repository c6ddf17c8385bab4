// The managed VelmoEngine.Physics2D queries and the BoxCollider2D size answered by the 2D world: the bindings layer
// declares these internal calls (with empty-world answers) and this module, above 2D physics, installs its answers
// behind them.
#pragma once

void InstallPhysics2DBindings();
// Back to the empty-world answers.
void UninstallPhysics2DBindings();
