#pragma once

namespace engine {

// SIGINT and SIGTERM as a request to stop, for a process that must finish
// its work before it exits (a server saving what it holds). The handler only
// records the signal's number; the main loop reads it between frames, so all
// the work of stopping runs on the main thread. After the first request the
// signal's default action is back, so a second one ends a stuck process.
void install_stop_signals();
// The number of the stop signal received since the install, or 0.
int stop_signal_received();

}  // namespace engine
