#pragma once
// aws_json: the usage-analytics agent the user options start. It goes to
// the background at once (its starter does not wait), registers itself for
// killall, makes "/tmp/aws_json_dir" (its sign of life) and records each
// SIGUSR1 ("aws_json SIGUSR1": report the options again). It ends on
// SIGTERM or when the router folder is gone.
int applet_aws_json(int argc, char** argv);
