#pragma once
// The simulated router's programs behind the feature services.
//
// tfmeter run: the traffic meter. A background process (registered for
//   killall) creates the meter's System V segment and every 200 ms fills
//   today, this week and this month from the WAN interface's counters
//   ("wan_ifname" in "/proc/net/dev"; a smaller count is a 32-bit wrap),
//   with the seconds since it started as connection time; yesterday and
//   last month stay 0. SIGTERM, or the router folder going away, removes
//   the segment. "tfmeter stop" removes a segment left behind; "tfmeter
//   erase" has the running meter count from 0 again.
// ookla: the speed test, started in the background with its output going
//   to the result log. Sets "speedtest_running" and, after
//   speedtest_seconds (1; divided by time_scale), the results. Settings:
//   speedtest_outcome=ok|fail|hang, speedtest_uplink and speedtest_downlink
//   (bytes/s; 2500000 and 12500000), speedtest_ping (12). Ends early on
//   SIGTERM or when "speedtest_cancel" turns "1".
// speedtest URL LEVEL: the reset program; records its run.
// nslookup NAME: answers from the sim's hosts table; nslookup_reachable=0
//   makes every lookup fail.
// cp SRC DST: files under the router root only.
// uptime: BusyBox's line; load_average="A B C" (three figures).
// insmod PATH / rmmod NAME: the loaded kernel modules, by name, in
//   "/sim/modules".

int applet_tfmeter(int argc, char** argv);
int applet_ookla(int argc, char** argv);
int applet_speedtest(int argc, char** argv);
int applet_nslookup(int argc, char** argv);
int applet_cp(int argc, char** argv);
int applet_uptime(int argc, char** argv);
int applet_insmod(int argc, char** argv);
int applet_rmmod(int argc, char** argv);
