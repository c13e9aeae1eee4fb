#!/usr/bin/env bash
# Serves the browser game built by scripts/build-web.sh on this machine only.
# Open http://localhost:PORT/ (service workers, and so offline play, need
# localhost or https).
#
# Usage: scripts/serve-web.sh [--port N] [--site DIR]
#   --port N    the port (default 8080; 0 picks a free one)
#   --site DIR  the folder to serve (default build/web/site)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=8080
site="$root/build/web/site"

fail() { echo "serve-web: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
  case "$1" in
    --port|--site)
      [ $# -ge 2 ] && [ -n "$2" ] || fail "$1 needs a value"
      if [ "$1" = --port ]; then port="$2"; else site="$2"; fi
      shift 2 ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) fail "unknown argument '$1' (try --help)" ;;
  esac
done
case "$port" in
  ''|*[!0-9]*) fail "--port needs a number from 0 to 65535, not '$port'" ;;
esac
[ "$port" -le 65535 ] || fail "--port needs a number from 0 to 65535, not '$port'"
[ -f "$site/index.html" ] || fail "no site in $site (run scripts/build-web.sh first)"
command -v python3 >/dev/null || fail "python3 is needed to serve the site"

# .wasm needs its own type for streaming compilation; the manifest too.
exec python3 - "$site" "$port" <<'EOF'
import functools, http.server, sys
site, port = sys.argv[1], int(sys.argv[2])

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".json": "application/json"}

    def end_headers(self):
        # The service worker decides what is kept; the server always tells the truth.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        pass

try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=site))
except OSError as e:
    sys.exit("serve-web: cannot serve on port %d: %s" % (port, e.strerror or e))
print("serve-web: http://localhost:%d/ (Ctrl-C stops)" % server.server_address[1], flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
EOF
