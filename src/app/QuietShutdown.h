#pragma once

// Ends the program on SIGTERM or SIGINT (a logout, `kill`, Ctrl+C) the way
// the person would, minus the questions: a question or file dialog open at
// that moment is answered No (so nothing it asked about happens), every
// window closes and may discard unsaved input, the main window closes
// without its closing question, and the event loop returns 0 so that the
// data module closes its connections and the engine finishes its files.
void quitQuietlyOnShutdownSignals();

// The same, at once (what the signal triggers).
void quitQuietly();
