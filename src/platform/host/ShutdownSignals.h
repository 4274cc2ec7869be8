#pragma once

#include <functional>

// A request to end the program from outside (SIGTERM from `kill` or a
// logout, SIGINT from Ctrl+C) becomes a call on the main thread, where the
// program can close its windows and let the database engine finish. The
// handler itself only writes a byte to a pipe: nothing else is safe there.

// Starts watching; `onSignal` runs on the calling thread's event loop, once
// per signal.
void watchShutdownSignals(std::function<void()> onSignal);
// The embedded database engine installs its own handlers for the two
// signals when it starts (they shut its connections down and leave the
// program running on dead ones); this puts the program's back. Cheap when
// they are still in place.
void reclaimShutdownSignals();
