#pragma once
// plind takes no options. Before anything else starts, the command line and
// the folder of the pid file are checked, so a wrong start ends with a
// message instead of a silent exit.

// Returns -1 when start-up may go on; otherwise the exit status (0 after
// --help, 2 for any other argument, 1 when there is no router root or the
// pid file's folder is missing).
int plind_check_command_line(int argc, char** argv);
