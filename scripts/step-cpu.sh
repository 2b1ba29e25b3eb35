#!/bin/sh
# The build steps' launcher in scripts/build-cost.sh's build (KELVRA_STEP_LOG):
# runs the step and appends its user and system CPU seconds and its output to
# LOG.
#   step-cpu.sh LOG [OUTPUT] -- COMMAND...
log=$1
shift
output=
if [ "$1" != "--" ]; then
  output=$1
  shift
fi
shift
exec /usr/bin/time -a -o "$log" -f "%U %S $output" "$@"
