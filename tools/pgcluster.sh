#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster for the tests and benchmarks of the lab server archive.
#
#   pgcluster.sh start ENVFILE   creates a cluster in a new temporary folder, starts it on a
#                                private socket folder and a free port on 127.0.0.1, and writes
#                                what a client needs to ENVFILE (KEY=VALUE lines)
#   pgcluster.sh stop ENVFILE    stops it at once and removes its folder and ENVFILE
#
# initdb and postgres refuse to run as root: as root the cluster belongs to the postgres system
# user. No system service is used or changed. The superuser "velmora" logs in without a
# password over the socket and with one (scram-sha-256) over TCP; the password is written to a
# password file next to ENVFILE, readable by the caller only, for libpq's PGPASSFILE.
set -euo pipefail

action="${1:?start or stop}"
envfile="${2:?the file that describes the cluster}"
bin="${PG_BIN:-/usr/lib/postgresql/15/bin}"

as_owner() {
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

start() {
    mkdir -p "$(dirname "$envfile")"
    local folder port password
    folder="$(mktemp -d /tmp/velmora-pg.XXXXXX)"
    chmod 700 "$folder"
    [[ $(id -u) -eq 0 ]] && chown postgres: "$folder"
    password="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
    as_owner sh -c "umask 077; printf '%s\n' '$password' > '$folder/pwfile'"
    as_owner "$bin/initdb" -D "$folder/data" -U velmora -E UTF8 --locale=C \
        --auth-local=trust --auth-host=scram-sha-256 --pwfile="$folder/pwfile" >"$folder/initdb.log"
    rm -f "$folder/pwfile"
    port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/log" -w \
        -o "-p $port -k $folder -c listen_addresses=127.0.0.1" start >/dev/null
    local passfile
    passfile="$(dirname "$envfile")/pgpass"
    (umask 077; printf '127.0.0.1:%s:*:velmora:%s\n' "$port" "$password" >"$passfile")
    cat >"$envfile" <<EOF
bin=$bin
folder=$folder
data=$folder/data
socket=$folder
port=$port
user=velmora
pgpass=$passfile
EOF
    echo "PostgreSQL cluster on 127.0.0.1:$port and $folder"
}

stop() {
    [[ -f "$envfile" ]] || return 0
    local folder
    folder="$(sed -n 's/^folder=//p' "$envfile")"
    if [[ -n "$folder" && -d "$folder/data" ]]; then
        as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    [[ "$folder" == /tmp/velmora-pg.* ]] && rm -rf "$folder"
    rm -f "$envfile" "$(dirname "$envfile")/pgpass"
}

case "$action" in
start) start ;;
stop) stop ;;
*) echo "usage: $0 start|stop ENVFILE" >&2; exit 2 ;;
esac
