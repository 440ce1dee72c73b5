#!/usr/bin/env bash
# Throw-away PostgreSQL and Redis on 127.0.0.1 for the profile server's tests and benchmarks.
#
#   tools/services.sh run COMMAND...   start both, run COMMAND with their URLs in the
#                                      environment, stop both (also when COMMAND fails or the
#                                      script is interrupted); exits with COMMAND's status
#   tools/services.sh start DIR        start both with their data in DIR (made if missing) and
#                                      print the export lines for the URLs
#   tools/services.sh stop DIR         stop what `start DIR` started and remove DIR
#
# The URLs, read by the tests (tests/tools/) and bench_profile_load:
#   BLOCKPUZZLE_TEST_POSTGRES_URL  postgresql://bp@127.0.0.1:PORT/postgres (trusted local user
#                                  bp, may create databases)
#   BLOCKPUZZLE_TEST_REDIS_URL     redis://127.0.0.1:PORT
#
# PostgreSQL refuses to run as root, so under root it runs as the `postgres` user that Debian's
# package makes (runuser). Nothing is written outside DIR: no persistence for Redis, fsync off
# for PostgreSQL (the data is thrown away).
set -euo pipefail

pg_bin=${BLOCKPUZZLE_PG_BIN:-/usr/lib/postgresql/15/bin}

die() { echo "services.sh: $*" >&2; exit 1; }

# Runs a command as the user that owns the PostgreSQL data (postgres under root).
as_pg_user() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# A port on 127.0.0.1 that nothing listens on now.
free_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  die "no free port found"
}

start_postgres() {
  local dir=$1 port
  [ -x "$pg_bin/initdb" ] || die "PostgreSQL not found in $pg_bin (tools/install-deps.sh installs it)"
  mkdir -p "$dir/pg"
  [ "$(id -u)" -eq 0 ] && chown -R postgres: "$dir/pg"
  as_pg_user "$pg_bin/initdb" -D "$dir/pg/data" -U bp --auth=trust -E UTF8 --no-locale >"$dir/pg/initdb.log" 2>&1 ||
    { cat "$dir/pg/initdb.log" >&2; die "initdb failed"; }
  for _ in 1 2 3; do
    port=$(free_port)
    if as_pg_user "$pg_bin/pg_ctl" -D "$dir/pg/data" -l "$dir/pg/server.log" -w -t 30 start \
      -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories='$dir/pg'
          -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
      >>"$dir/pg/pg_ctl.log" 2>&1; then
      echo "$port" >"$dir/pg/port"
      return 0
    fi
  done
  cat "$dir/pg/pg_ctl.log" "$dir/pg/server.log" >&2 || true
  die "PostgreSQL did not start"
}

start_redis() {
  local dir=$1 port
  command -v redis-server >/dev/null || die "redis-server not found (tools/install-deps.sh installs it)"
  mkdir -p "$dir/redis"
  for _ in 1 2 3; do
    port=$(free_port)
    if redis-server --bind 127.0.0.1 --port "$port" --save '' --appendonly no --dir "$dir/redis" \
      --daemonize yes --pidfile "$dir/redis/redis.pid" --logfile "$dir/redis/redis.log"; then
      for _ in $(seq 1 100); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
          echo "$port" >"$dir/redis/port"
          return 0
        fi
        sleep 0.05
      done
    fi
  done
  cat "$dir/redis/redis.log" >&2 || true
  die "redis-server did not start"
}

print_exports() {
  local dir=$1
  echo "export BLOCKPUZZLE_TEST_POSTGRES_URL=postgresql://bp@127.0.0.1:$(cat "$dir/pg/port")/postgres"
  echo "export BLOCKPUZZLE_TEST_REDIS_URL=redis://127.0.0.1:$(cat "$dir/redis/port")"
}

stop_all() {
  local dir=$1
  [ -d "$dir" ] || return 0
  if [ -f "$dir/redis/redis.pid" ]; then
    local pid
    pid=$(cat "$dir/redis/redis.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  fi
  if [ -f "$dir/pg/data/postmaster.pid" ]; then
    as_pg_user "$pg_bin/pg_ctl" -D "$dir/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start)
    [ -n "${2:-}" ] || die "usage: services.sh start DIR"
    start_postgres "$2"
    start_redis "$2"
    print_exports "$2"
    ;;
  stop)
    [ -n "${2:-}" ] || die "usage: services.sh stop DIR"
    stop_all "$2"
    ;;
  run)
    shift
    [ $# -gt 0 ] || die "usage: services.sh run COMMAND..."
    dir=$(mktemp -d /tmp/bp-services.XXXXXX)
    chmod 755 "$dir"
    trap 'stop_all "$dir"' EXIT
    trap 'exit 130' INT TERM
    start_postgres "$dir"
    start_redis "$dir"
    eval "$(print_exports "$dir")"
    echo "services.sh: PostgreSQL on $BLOCKPUZZLE_TEST_POSTGRES_URL, Redis on $BLOCKPUZZLE_TEST_REDIS_URL"
    status=0
    "$@" || status=$?
    exit "$status"
    ;;
  *)
    sed -n '2,18p' "$0"
    exit 2
    ;;
esac
