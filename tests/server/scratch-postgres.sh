#!/usr/bin/env bash
# A PostgreSQL of Debian's packages in a scratch folder, for the server's tests: on loopback,
# on a free port, as an unprivileged user (PostgreSQL refuses to run as root; as root this
# makes the system user "villa-pg" when there is none).
#   scratch-postgres.sh start DIR   prints a libpq connection string once the server accepts
#   scratch-postgres.sh stop DIR    stops it; the caller removes DIR
set -euo pipefail
what=$1 dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[[ -x $bin/initdb ]] || { echo "no PostgreSQL server found (scripts/install-deps installs it)" >&2; exit 1; }

as=()
if [[ $(id -u) -eq 0 ]]; then
  id villa-pg >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin villa-pg
  as=(runuser -u villa-pg --)
fi

case $what in
start)
  mkdir -p "$dir"
  # The server's user must reach DIR, inside the caller's (private) scratch folder.
  [[ ${#as[@]} -eq 0 ]] || { chown villa-pg "$dir"; chmod a+x "$(dirname "$dir")"; }
  "${as[@]}" "$bin/initdb" -D "$dir/data" -U villa -A trust --no-sync -E UTF8 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  for _ in $(seq 20); do
    port=$((20000 + RANDOM % 40000))
    if "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=on -c max_connections=60" start >/dev/null 2>&1; then
      "${as[@]}" "$bin/createdb" -h 127.0.0.1 -p "$port" -U villa villa
      echo "host=127.0.0.1 port=$port user=villa dbname=villa"
      exit 0
    fi
  done
  cat "$dir/server.log" >&2
  exit 1
  ;;
stop)
  [[ -d $dir/data ]] && "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  ;;
*)
  echo "usage: scratch-postgres.sh start|stop DIR" >&2
  exit 2
  ;;
esac
