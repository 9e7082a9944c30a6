#!/usr/bin/env bash
# Runs a program against a CUPS server of its own: a private cupsd on a free
# loopback port, with its configuration, spool and logs in a temporary folder,
# and one raw queue "labels" whose device is a backend of ours that keeps
# every job's data as a file. The program finds the server through
# CUPS_SERVER (Qt's print support reads it too), the queue in LSK_CUPS_QUEUE
# and the jobs' files in LSK_CUPS_JOBS. The server is ended by its process id.
#
#   with_cups.sh PROGRAM [ARGS...]
set -euo pipefail

for tool in cupsd lpadmin lpstat; do
  command -v "$tool" >/dev/null || { echo "with_cups.sh: $tool is missing (cups, cups-client in scripts/deps)" >&2; exit 1; }
done

tmp=$(mktemp -d)
chmod 755 "$tmp"
cupsd_pid=
cleanup() {
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$tmp"/{conf,spool,cache,state,tmp,log,run,bin/backend,jobs}
# The server's programs are the system's, with our backend beside them.
for d in /usr/lib/cups/*; do
  [ "$(basename "$d")" = backend ] || ln -s "$d" "$tmp/bin/"
done
cat >"$tmp/bin/backend/capture" <<BACKEND
#!/bin/sh
# With no arguments a backend names its device; with a job it copies the
# job's data (the file in \$6, or its standard input) to the jobs folder.
if [ \$# -eq 0 ]; then echo 'direct capture "Test capture" "A file per job"'; exit 0; fi
out="$tmp/jobs/job-\$1"
if [ -n "\${6:-}" ]; then cat "\$6" >"\$out.part"; else cat >"\$out.part"; fi
mv "\$out.part" "\$out.prn"
BACKEND
chmod 755 "$tmp/bin/backend/capture"
chmod 777 "$tmp/jobs"

cat >"$tmp/conf/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
Listen $tmp/run/cups.sock
LogLevel warn
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    AuthType None
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
cat >"$tmp/conf/cups-files.conf" <<CONF
ServerRoot $tmp/conf
RequestRoot $tmp/spool
CacheDir $tmp/cache
StateDir $tmp/state
TempDir $tmp/tmp
ServerBin $tmp/bin
DataDir /usr/share/cups
AccessLog $tmp/log/access_log
ErrorLog $tmp/log/error_log
PageLog $tmp/log/page_log
FileDevice Yes
User lp
Group lp
SystemGroup root
CONF

cupsd -f -c "$tmp/conf/cupsd.conf" -s "$tmp/conf/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER="127.0.0.1:$port"
for _ in $(seq 100); do
  lpstat -r 2>/dev/null | grep -q "is running" && break
  sleep 0.05
done
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  echo "with_cups.sh: cupsd did not start:" >&2
  cat "$tmp/log/error_log" >&2 || true
  exit 1
fi
# A raw queue: each job reaches the device as the program sent it (lpadmin
# warns that raw queues are deprecated).
lpadmin -p labels -E -v capture:/jobs -m raw 2>/dev/null || { cat "$tmp/log/error_log" >&2; exit 1; }
export LSK_CUPS_QUEUE=labels LSK_CUPS_JOBS="$tmp/jobs"

status=0
"$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "with_cups.sh: the server's log:" >&2
  cat "$tmp/log/error_log" >&2 || true
fi
exit "$status"
