#pragma once
// What the wireless setters meet in the simulated router: the scheduler
// daemon scheact.
//
// scheact registers itself for killall and, on SIGUSR1 (reread the
// settings), records one event line with the guest schedule end times it
// finds in the store. It ends on SIGTERM or when the router folder is gone.

int applet_scheact(int argc, char** argv);
