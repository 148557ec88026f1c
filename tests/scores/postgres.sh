#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL cluster of Debian's package, on 127.0.0.1 only:
#   tests/scores/postgres.sh COMMAND ARGS...
# The cluster lives in a temporary folder, listens on a free port of 127.0.0.1 (no socket file
# outside that folder), trusts local connections, and is stopped and removed when the command
# ends. The command finds it in $SKARVEL_TEST_POSTGRES (postgresql://USER@127.0.0.1:PORT).
# PostgreSQL refuses to run as root: a root caller runs the server as the `postgres` user.
set -euo pipefail
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "postgres.sh: Debian's postgresql package is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
dir="$(mktemp -d /tmp/skarvel-pg.XXXXXX)"
as=()
user="$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$dir"
  as=(runuser -u postgres --)
  user=postgres
fi
cleanup() {
  "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
"${as[@]}" "$bin/initdb" -D "$dir/data" -U "$user" --auth=trust -E UTF8 >"$dir/initdb.log" 2>&1 ||
  { cat "$dir/initdb.log" >&2; exit 1; }
# A free port: ask the kernel for one, then hand it to the server.
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
"${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
  -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=on -c max_connections=200" start >/dev/null ||
  { cat "$dir/server.log" >&2; exit 1; }
export SKARVEL_TEST_POSTGRES="postgresql://$user@127.0.0.1:$port"
"$@"
