#!/bin/sh
# Runs a command in a network namespace of its own, with only the loopback
# interface up. A test that listens on port 80 then meets nothing else on the
# machine, and several test runs (or two checkouts) never take each other's
# ports. X clients still reach the test's own Xvfb: it is started inside.
#
#   private_network.sh COMMAND [ARGS...]
exec unshare --net -- sh -c 'ip link set lo up && exec "$@"' sh "$@"
