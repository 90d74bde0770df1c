#!/usr/bin/env bash
# The local challenge server: a private PostgreSQL cluster and Parse Server, both on loopback.
#   server.sh start                 start (creating the cluster and the secrets at first start)
#   server.sh stop                  stop both
#   server.sh status                print the address and application id when running (exit 1 if not)
#   server.sh seed [--per-game K] [--from FILE] [--if-empty]
#                                   fill every served game's collection (from tarrow-solver, or from a
#                                   JSON-lines file), write the counts and publish the day's challenge;
#                                   with --if-empty, only when no game holds deals yet; the solver runs
#                                   for $TARROW_SEED_JOBS games at once (default: the cores)
#   server.sh publish-now           publish a new challenge for today (new objectIds)
#   server.sh wipe                  stop and delete the cluster, the secrets and the state folder
# start and status print two lines: the base address to give --server, and the application id.
# State lives in $TARROW_SERVER_DIR, else beside the game's data directory. Settings read at start:
# TARROW_ALLOWED_ORIGIN (the browser origin allowed to read), TARROW_SERVER_WORKERS (processes on the
# port, default 1), TARROW_SERVER_CACHE_SECONDS (reply cache, default 5), TARROW_ACCESS_LOG (a file
# that gets one line per request).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
server_src="$root/server"
pg_bin=${TARROW_PG_BIN:-/usr/lib/postgresql/15/bin}

data_dir=${TARROW_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/tarrow-solitaire}
state=${TARROW_SERVER_DIR:-$(dirname "$data_dir")/tarrow-solitaire-server}
app_id=$(head -n1 "$server_src/app-id.txt")
pg_user=tarrow
db_name=tarrow

die() {
  echo "server.sh: $*" >&2
  exit 1
}

# PostgreSQL refuses to run as root: then the cluster belongs to the postgres system user.
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# Where the cluster lives: in the state folder, unless the postgres user cannot reach it there (a root
# user's home), then in a folder of its own under /var/lib named after the state folder.
pick_pg_dir() {
  mkdir -p "$state"
  chmod 700 "$state"
  if [ "$(id -u)" -eq 0 ] && ! runuser -u postgres -- test -x "$state/." 2>/dev/null; then
    chmod 711 "$state"
    if ! runuser -u postgres -- test -x "$state/." 2>/dev/null; then
      chmod 700 "$state"
      local key
      key=$(printf '%s' "$state" | sha256sum | cut -c1-16)
      pg_home=/var/lib/tarrow-solitaire-server/$key
      mkdir -p "$pg_home"
      chmod 711 /var/lib/tarrow-solitaire-server "$pg_home"
      pg_dir=$pg_home/pg
      run_dir=$pg_home/run
      return
    fi
  fi
  pg_dir=$state/pg
  run_dir=$state/run
}

free_port() {
  node -e 'const s=require("net").createServer();s.listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close();});'
}

new_secret() {
  node -e 'console.log(require("crypto").randomBytes(32).toString("hex"))'
}

ensure_deps() {
  command -v node >/dev/null || die "node is missing (run scripts/deps.sh)"
  node -e 'const [a,b]=process.versions.node.split(".").map(Number);process.exit(a>20||(a===20&&b>=19)?0:1)' ||
    die "Parse Server 9 needs Node.js 20.19 or later (found $(node --version))"
  [ -x "$pg_bin/initdb" ] || die "PostgreSQL 15 is missing (run scripts/deps.sh)"
  if [ ! -d "$server_src/node_modules/parse-server" ] ||
    [ "$server_src/package-lock.json" -nt "$server_src/node_modules/.package-lock.json" ]; then
    echo "Installing the server's packages (once)..." >&2
    (cd "$server_src" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  fi
}

ensure_secrets() {
  mkdir -p "$state/secrets"
  chmod 700 "$state/secrets"
  local f
  for f in master.key db.password; do
    if [ ! -s "$state/secrets/$f" ]; then
      (umask 077 && new_secret >"$state/secrets/$f")
    fi
    chmod 600 "$state/secrets/$f"
  done
}

ensure_cluster() {
  [ -f "$pg_dir/PG_VERSION" ] && return 0
  rm -rf "$pg_dir"
  mkdir -p "$pg_dir" "$run_dir"
  chmod 700 "$pg_dir" "$run_dir"
  # initdb reads the password from a file the cluster's owner can read; it goes right after.
  local pw="$run_dir/initdb.pw"
  (umask 077 && cp "$state/secrets/db.password" "$pw")
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$pg_dir" "$run_dir" "$pw"
  fi
  as_pg "$pg_bin/initdb" -D "$pg_dir" -U "$pg_user" --pwfile="$pw" --auth=scram-sha-256 -E UTF8 \
    --locale=C.UTF-8 >"$state/initdb.log" 2>&1 || {
    rm -f "$pw"
    die "initdb failed (see $state/initdb.log)"
  }
  rm -f "$pw"
}

pg_running() {
  as_pg "$pg_bin/pg_ctl" -D "$pg_dir" status >/dev/null 2>&1
}

start_pg() {
  if pg_running; then
    pg_port=$(cat "$state/pg.port")
    return 0
  fi
  pg_port=$(free_port)
  echo "$pg_port" >"$state/pg.port"
  as_pg setsid "$pg_bin/pg_ctl" -D "$pg_dir" -l "$run_dir/postgres.log" -w -t 60 \
    -o "-p $pg_port -k $run_dir -c listen_addresses=127.0.0.1" start >/dev/null ||
    die "PostgreSQL did not start (see $run_dir/postgres.log)"
  local pass
  pass=$(cat "$state/secrets/db.password")
  if ! PGPASSWORD=$pass psql -h 127.0.0.1 -p "$pg_port" -U "$pg_user" -d postgres -tAc \
    "SELECT 1 FROM pg_database WHERE datname='$db_name'" | grep -q 1; then
    PGPASSWORD=$pass psql -h 127.0.0.1 -p "$pg_port" -U "$pg_user" -d postgres -qc "CREATE DATABASE $db_name" ||
      die "cannot create the database"
  fi
}

server_pid() {
  local pid
  pid=$(cat "$state/server.pid" 2>/dev/null) || return 1
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && grep -q "index.js" "/proc/$pid/cmdline" 2>/dev/null &&
    echo "$pid"
}

healthy() {
  local base
  base=$(cat "$state/address" 2>/dev/null) || return 1
  curl -fsS --max-time 2 -H "X-Parse-Application-Id: $app_id" "$base/parse/health" 2>/dev/null | grep -q ok
}

print_address() {
  cat "$state/address"
  echo "$app_id"
}

cmd_start() {
  ensure_deps
  ensure_secrets
  ensure_cluster
  start_pg
  if server_pid >/dev/null && healthy; then
    print_address
    return 0
  fi
  local port pass
  port=$(free_port)
  pass=$(cat "$state/secrets/db.password")
  (
    umask 077
    # The password goes through the environment, not the command line that any user may list.
    DB_PASSWORD=$pass node -e '
      const pass = process.env.DB_PASSWORD;
      const [port, pgPort, appId, keyFile, origin, log, user, db, logs, workers] = process.argv.slice(1);
      console.log(JSON.stringify({
        port: Number(port),
        databaseURI: `postgres://${user}:${encodeURIComponent(pass)}@127.0.0.1:${pgPort}/${db}`,
        appId, masterKeyFile: keyFile, allowOrigin: origin, accessLog: log || undefined, logsFolder: logs,
        workers: Number(workers) || 1,
        cacheSeconds: Number(process.env.TARROW_SERVER_CACHE_SECONDS ?? 5),
      }, null, 2));' "$port" "$pg_port" "$app_id" "$state/secrets/master.key" \
      "${TARROW_ALLOWED_ORIGIN:-https://play.tarrow-solitaire.example}" "${TARROW_ACCESS_LOG:-}" "$pg_user" "$db_name" "$state/logs" \
      "${TARROW_SERVER_WORKERS:-1}" \
      >"$state/secrets/config.json"
  )
  echo "http://127.0.0.1:$port" >"$state/address"
  # Run from the state folder, so that nothing the server writes lands in the caller's folder.
  (cd "$state" && PARSE_SERVER_LOGS_FOLDER="$state/logs" exec setsid nohup node "$server_src/index.js" \
    "$state/secrets/config.json" >>"$state/server.log" 2>&1 </dev/null) &
  echo $! >"$state/server.pid"
  local i
  for i in $(seq 1 120); do
    if healthy; then
      print_address
      return 0
    fi
    if ! server_pid >/dev/null; then break; fi
    sleep 0.5
  done
  tail -n 20 "$state/server.log" >&2 || true
  die "Parse Server did not come up (see $state/server.log)"
}

cmd_stop() {
  local pid
  if pid=$(server_pid); then
    kill "$pid"
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$state/server.pid"
  if [ -d "$pg_dir" ] && pg_running; then
    as_pg "$pg_bin/pg_ctl" -D "$pg_dir" -m fast -w stop >/dev/null
  fi
}

# Stops and removes everything: the cluster, the secrets, the state folder.
cmd_wipe() {
  cmd_stop
  [ -n "$pg_dir" ] && rm -rf "$pg_dir" "$run_dir"
  [ -n "${pg_home:-}" ] && rmdir "$pg_home" 2>/dev/null || true
  rm -rf "$state"
}

cmd_status() {
  if server_pid >/dev/null && healthy; then
    print_address
  else
    echo "not running" >&2
    return 1
  fi
}

master_post() {
  local path=$1 body=$2
  # The key goes through a header file, so it never shows in the process list.
  curl -fsS --max-time 60 -X POST -H "X-Parse-Application-Id: $app_id" \
    -H @<(printf 'X-Parse-Master-Key: %s\n' "$(cat "$state/secrets/master.key")") \
    -H "Content-Type: application/json" -d "$body" "$(cat "$state/address")/parse$path"
}

find_solver() {
  if [ -n "${TARROW_SOLVER:-}" ]; then echo "$TARROW_SOLVER"; return; fi
  local c
  for c in "$root"/build/release/app/tarrow-solver "$root"/build/*/app/tarrow-solver; do
    [ -x "$c" ] && { echo "$c"; return; }
  done
  command -v tarrow-solver || true
}

cmd_seed() {
  local per_game=20 from="" if_empty=0
  while [ $# -gt 0 ]; do
    case $1 in
      --per-game) per_game=${2:?}; shift 2 ;;
      --from) from=${2:?}; shift 2 ;;
      --if-empty) if_empty=1; shift ;;
      *) die "seed: unknown option $1" ;;
    esac
  done
  [[ $per_game =~ ^[0-9]+$ ]] && [ "$per_game" -ge 1 ] && [ "$per_game" -le 100000 ] || die "seed: bad --per-game"
  cmd_status >/dev/null || die "the server is not running (server.sh start)"
  if [ "$if_empty" -eq 1 ] && curl -fsS --max-time 5 -H "X-Parse-Application-Id: $app_id" \
    "$(cat "$state/address")/parse/classes/winnableCounts" | grep -q '"winnable[0-9]*":[1-9]'; then
    echo "already seeded"
    return 0
  fi
  local lines="$state/seed.jsonl"
  if [ -n "$from" ]; then
    cp "$from" "$lines"
  else
    local solver
    solver=$(find_solver)
    [ -n "$solver" ] || die "tarrow-solver not found (build it, or set TARROW_SOLVER, or seed --from FILE)"
    : >"$lines"
    local g rc served
    served=$(node -e 'console.log(require(process.argv[1]).SERVED.join(" "))' "$server_src/games.js")
    # One solver per game, as many at once as there are cores; the results are gathered in game order.
    local parallel=${TARROW_SEED_JOBS:-$(nproc 2>/dev/null || echo 2)}
    rm -f "$state"/seed-*.rc
    for g in $served; do
      while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
      (
        rc=0
        # shellcheck disable=SC2086
        "$solver" --generate "$per_game" --game "$g" --out "$state/seed-$g.jsonl" ${TARROW_SOLVER_ARGS:-} \
          >/dev/null 2>"$state/seed-$g.err" || rc=$?
        echo "$rc" >"$state/seed-$g.rc"
      ) &
    done
    wait
    for g in $served; do
      rc=$(cat "$state/seed-$g.rc" 2>/dev/null || echo 2)
      case $rc in
        0) ;;
        # Fewer winnable deals found than asked: the ones found are served.
        1) echo "game $g: $(tail -n1 "$state/seed-$g.err")" >&2 ;;
        *)
          echo "game $g: the solver cannot deal it, so it has no server deals ($(tail -n1 "$state/seed-$g.err"))" >&2
          rm -f "$state/seed-$g.jsonl"
          ;;
      esac
      [ -f "$state/seed-$g.jsonl" ] && cat "$state/seed-$g.jsonl" >>"$lines"
      rm -f "$state/seed-$g.jsonl" "$state/seed-$g.err" "$state/seed-$g.rc"
    done
  fi
  node "$server_src/seed.js" "$(cat "$state/address")" "$app_id" "$state/secrets/master.key" "$lines"
}

pick_pg_dir
case ${1:-} in
  start) cmd_start ;;
  stop) cmd_stop ;;
  wipe) cmd_wipe ;;
  status) cmd_status ;;
  seed) shift; cmd_seed "$@" ;;
  publish-now) master_post /functions/publishChallenge '{"replace":true}' >/dev/null && echo published ;;
  *) echo "usage: server.sh start|stop|status|seed [--per-game K] [--from FILE]|publish-now|wipe" >&2; exit 2 ;;
esac
