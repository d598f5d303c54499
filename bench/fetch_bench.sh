#!/usr/bin/env bash
# Fetch-and-layout benchmark: serves a 200 KB gemtext page from a local
# molly-brown and a 200 KB HTML page from a local nginx, both on 127.0.0.1
# on free ports, and runs the fetch benchmarks of velloran_bench on them.
#   bench/fetch_bench.sh [path/to/velloran_bench]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/velloran_bench}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/capsule" "$work/www" "$work/ngx"
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
words = "gemini gopher web page layout text line wraps at the width of the screen".split()
def paragraph(i):
    return " ".join(words[(i + j) % len(words)] for j in range(60))
gmi, html = [], ["<!DOCTYPE html>\n<html>\n<head>\n<title>Bench</title>\n</head>\n<body>\n"]
i = 0
while sum(map(len, gmi)) < 200_000:
    if i % 10 == 0:
        gmi.append("## Section %d\n" % i)
        html.append("<h2>Section %d</h2>\n" % i)
    if i % 4 == 0:
        gmi.append("=> page%d.gmi Link %d\n" % (i, i))
        html.append('<p><a href="page%d.html">Link %d</a></p>\n' % (i, i))
    gmi.append(paragraph(i) + "\n")
    html.append("<p>" + paragraph(i) + "</p>\n")
    i += 1
html.append("</body>\n</html>\n")
open(work + "/capsule/page.gmi", "w").write("".join(gmi))
open(work + "/www/page.html", "w").write("".join(html))
PY

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() {
  for _ in $(seq 100); do
    python3 -c "import socket,sys; socket.create_connection(('127.0.0.1',$1),1)" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "server on port $1 did not start" >&2
  exit 1
}

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 \
  -subj /CN=127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1
gemini_port=$(free_port)
cat >"$work/molly.conf" <<CONF
Port = $gemini_port
Hostname = "127.0.0.1"
CertPath = "$work/cert.pem"
KeyPath = "$work/key.pem"
DocBase = "$work/capsule"
AccessLog = "$work/molly-access.log"
ErrorLog = "$work/molly-error.log"
CONF
molly-brown -c "$work/molly.conf" &
pids+=($!)

http_port=$(free_port)
cat >"$work/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $work/ngx; proxy_temp_path $work/ngx; fastcgi_temp_path $work/ngx;
  uwsgi_temp_path $work/ngx; scgi_temp_path $work/ngx;
  types { text/html html; }
  server { listen 127.0.0.1:$http_port; root $work/www; }
}
CONF
nginx -p "$work" -e "$work/nginx-error.log" -c "$work/nginx.conf" &
pids+=($!)

wait_port "$gemini_port"
wait_port "$http_port"
cd "$work"  # known_hosts.txt goes here
VELLORAN_BENCH_GEMINI_URL="gemini://127.0.0.1:$gemini_port/page.gmi" \
VELLORAN_BENCH_HTTP_URL="http://127.0.0.1:$http_port/page.html" \
  "$bench" --benchmark_filter='FetchLayout' --benchmark_counters_tabular=true
