// The game service's full-screen views (the leaderboards, the achievements) over the game: while one is shown it
// takes the touches that begin on it, and a touch that ends there is its Done button, which closes it and gives the
// application its focus back. Without this nothing closed them, and the game stayed out of focus for the rest of
// the run.
#pragma once

// True when the view takes this touch (the game must not see it); phase as the touch records give it
// (0 began … 3 ended, 4 cancelled).
bool TakeTouchForGameServiceView(int fingerId, int phase);
// Forgets the touches taken (a new run).
void ResetGameServiceViewTouches();
