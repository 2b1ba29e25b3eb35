# Runs one server of pulse_fixture.sh as its child and says how it ended.
#
#   perl server_waiter.pl DIR NAME COMMAND [ARGUMENTS...]
#
# Records the child as DIR/NAME.pid and DIR/NAME.start (its start time,
# field 22 of /proc/PID/stat), read while the child cannot yet have been
# reaped, so the pair names that process and no later holder of its id.
# Once the child has ended it writes "PID COMMAND exit N" or
# "PID COMMAND signal N" into DIR/NAME.ended and a line into DIR/daemon.log.
# The waiter ignores the signals a server or its process group may be sent,
# so that it sees the server's end; a server that handles a signal itself
# (pipewire-pulse quits on TERM and INT) ends with "exit 0".
#
# The server runs in a session of its own. In the caller's process group
# (a test's, a shell's) a server a test has stopped (SIGSTOP) is sent SIGHUP
# by the kernel as soon as that group is left without a parent outside it
# (the shell that started the group ends, as a shell running several test
# processes in the background does): pipewire and pipewire-pulse end on
# SIGHUP, PulseAudio does not. Signals meant for the caller's group (an
# interrupt, a test runner's time-out) do not reach it either: the fixture's
# stop and its owner watch end it.
use strict;
use warnings;
use POSIX ();

my ($dir, $name, @command) = @ARGV;
die "usage: server_waiter.pl DIR NAME COMMAND...\n" unless defined $name && @command;

my $pid = fork();
die "fork: $!\n" unless defined $pid;
if ($pid == 0) {
  POSIX::setsid();
  exec { $command[0] } @command;
  print STDERR "$command[0]: $!\n";
  POSIX::_exit(127);
}
$SIG{$_} = "IGNORE" for qw(HUP INT TERM QUIT PIPE USR1 USR2);

# Written beside and renamed: a reader sees the whole line or nothing.
sub put {
  my ($path, $text) = @_;
  open(my $file, ">", "$path.new") or return;
  print $file $text;
  close $file;
  rename "$path.new", $path;
}

open(my $stat, "<", "/proc/$pid/stat") or die "/proc/$pid/stat: $!\n";
my $line = <$stat>;
close $stat;
$line =~ s/^.*\) //s;
my $started = (split " ", $line)[19];
put("$dir/$name.waited", "$$\n");
put("$dir/$name.start", "$started\n");
put("$dir/$name.pid", "$pid\n");

waitpid($pid, 0);
my $status = $?;
my $how = ($status & 127) ? "signal " . ($status & 127) : "exit " . ($status >> 8);
my $program = (split "/", $command[0])[-1];
put("$dir/$name.ended", "$pid $program $how\n");
if (open(my $log, ">>", "$dir/daemon.log")) {
  print $log "pulse_fixture: $program (pid $pid) ended: $how\n";
  close $log;
}
