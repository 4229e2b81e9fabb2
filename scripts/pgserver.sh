#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster for the tests, on localhost in a temporary folder.
#   eval "$(bash scripts/pgserver.sh start)"   # exports MORVEK_TEST_PGURI and MORVEK_PGDATA
#   bash scripts/pgserver.sh stop "$MORVEK_PGDATA"
#   bash scripts/pgserver.sh halt "$MORVEK_PGDATA"     # the server goes away, its data and port stay
#   bash scripts/pgserver.sh resume "$MORVEK_PGDATA"   # and comes back
# PostgreSQL refuses to run as root: as root the cluster belongs to the postgres user.
set -euo pipefail
bin=/usr/lib/postgresql/15/bin
port="${MORVEK_PGPORT:-55432}"

# The first port from $port up that nothing listens on.
free_port() {
  while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || [ -e "/tmp/.s.PGSQL.$port" ]; do
    port=$((port + 1))
  done
}

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "${1:-}" in
start)
  if [ ! -x "$bin/initdb" ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: postgresql" >&2
    $sudo apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends postgresql >&2
  fi
  free_port
  data="$(mktemp -d /tmp/morvek-pg.XXXXXX)"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$data"
  # Passwords over TCP, so that the tests can give a wrong one; trust on the socket to set it.
  as_owner "$bin/initdb" -D "$data" -U morvek --auth-local=trust --auth-host=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >/dev/null
  as_owner "$bin/pg_ctl" -D "$data" -l "$data/server.log" -w \
    -o "-k /tmp -p $port -c listen_addresses=localhost -c fsync=off" start >/dev/null
  as_owner "$bin/psql" -q -h /tmp -p "$port" -U morvek -d postgres \
    -c "ALTER USER morvek PASSWORD 'morvek'" -c "CREATE DATABASE register_test" >/dev/null
  echo "export MORVEK_PGDATA=$data"
  echo "export MORVEK_TEST_PGURI=postgresql://morvek:morvek@localhost:$port/register_test"
  ;;
halt)
  data="${2:?data folder}"
  as_owner "$bin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1
  ;;
resume)
  data="${2:?data folder}"
  # On the port it was started on first (postmaster.opts outlives the stop).
  port="$(sed -n 's/.*"-p" "\([0-9]*\)".*/\1/p' "$data/postmaster.opts")"
  as_owner "$bin/pg_ctl" -D "$data" -l "$data/server.log" -w \
    -o "-k /tmp -p ${port:?no port in postmaster.opts} -c listen_addresses=localhost -c fsync=off" start >/dev/null
  ;;
stop)
  data="${2:?data folder}"
  as_owner "$bin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$data"
  ;;
*)
  echo "usage: $0 start | stop DATA | halt DATA | resume DATA" >&2
  exit 2
  ;;
esac
