# Sourced by the Wine checks: a CUPS daemon of the check's own with one raw queue
# whose device is a loopback listener; every job the queue prints lands whole in
# $queue_dir/jobs/N. Wine lists the queue as a printer while CUPS_SERVER is set.
#   start_print_queue FOLDER NAME     (stop_print_queue on exit; prints why and
#                                      returns 1 when the queue cannot be set up)
# The daemon and the listener end with the check, even when it is killed.
start_print_queue() {
  queue_dir=$1
  local name=$2 root=$1/cups
  # The socket backend ships in Debian's cups package, apart from the daemon.
  local backend
  for backend in /usr/sbin/cupsd /usr/sbin/lpadmin /usr/lib/cups/backend/socket; do
    [ -x "$backend" ] || { echo "FAIL: $backend is missing (Debian packages cups, cups-daemon, cups-client)"; return 1; }
  done
  mkdir -p "$queue_dir/jobs"
  # The daemon drops to user lp for its filters and backends.
  for sub in etc spool cache state log run tmp; do mkdir -p "$root/$sub"; done
  chmod -R 0777 "$root"
  local logs="AccessLog $root/log/access
ErrorLog $root/log/error
PageLog $root/log/page"
  printf 'Listen %s\nLogLevel warn\n%s\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n' \
    "$root/run/cups.sock" "$logs" >"$root/etc/cupsd.conf"
  printf 'ServerRoot %s\nRequestRoot %s\nCacheDir %s\nStateDir %s\nTempDir %s\n%s\nUser lp\nGroup lp\nSandboxing Relaxed\n' \
    "$root/etc" "$root/spool" "$root/cache" "$root/state" "$root/tmp" "$logs" >"$root/etc/cups-files.conf"
  python3 -c '
import socket, sys, os
server = socket.socket(); server.bind(("127.0.0.1", 0)); server.listen()
print(server.getsockname()[1], flush=True)
sys.stdout.close()
n = 0
while True:
    job, _ = server.accept()
    data = b""
    while chunk := job.recv(65536):
        data += chunk
    job.close()
    n += 1
    with open(os.path.join(sys.argv[1], "%d.part" % n), "wb") as f:
        f.write(data)
    os.rename(os.path.join(sys.argv[1], "%d.part" % n), os.path.join(sys.argv[1], str(n)))
' "$queue_dir/jobs" >"$queue_dir/port" 2>"$queue_dir/listener.log" &
  queue_listener=$!
  /usr/sbin/cupsd -f -c "$root/etc/cupsd.conf" -s "$root/etc/cups-files.conf" >"$queue_dir/cupsd.log" 2>&1 &
  queue_daemon=$!
  # Kept away from the check's output, so a test runner never waits on them.
  local check=$$
  (while kill -0 "$check" 2>/dev/null; do sleep 1; done; kill "$queue_daemon" "$queue_listener") >/dev/null 2>&1 &
  local i
  for i in $(seq 100); do [ -S "$root/run/cups.sock" ] && [ -s "$queue_dir/port" ] && break; sleep 0.2; done
  [ -S "$root/run/cups.sock" ] || { echo "FAIL: cupsd did not listen: $(cat "$queue_dir/cupsd.log")"; return 1; }
  export CUPS_SERVER=$root/run/cups.sock
  local why
  why=$(/usr/sbin/lpadmin -p "$name" -v "socket://127.0.0.1:$(cat "$queue_dir/port")" -E -m raw 2>&1) \
    || { echo "FAIL: lpadmin could not make the queue: $why"; return 1; }
}

stop_print_queue() {
  [ -n "${queue_daemon:-}" ] || return 0
  kill "$queue_daemon" "$queue_listener" 2>/dev/null || true
  wait "$queue_daemon" "$queue_listener" 2>/dev/null || true
}

# Waits until COUNT jobs arrived (30 s at most).
wait_for_jobs() {
  local i
  for i in $(seq 150); do [ "$(ls "$queue_dir/jobs" | grep -cv part)" -ge "$1" ] && return 0; sleep 0.2; done
  return 1
}
