#!/usr/bin/env bash
# Serves the browser game built by scripts/build-web.sh on this machine only.
# Open http://localhost:PORT/ (service workers, and so offline play, need
# localhost or https). A browser that takes Brotli gets the precompressed copy
# NAME.br of a file that has one, one that takes gzip NAME.gz.
#
# Usage: scripts/serve-web.sh [--port N] [--site DIR] [--log FILE]
#   --port N    the port (default 8080; 0 picks a free one)
#   --site DIR  the folder to serve (default build/web/site)
#   --log FILE  writes one line per request: path, status, bytes sent, encoding
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=8080
site="$root/build/web/site"
log=""

fail() { echo "serve-web: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
  case "$1" in
    --port|--site|--log)
      [ $# -ge 2 ] && [ -n "$2" ] || fail "$1 needs a value"
      case "$1" in --port) port="$2" ;; --site) site="$2" ;; *) log="$2" ;; esac
      shift 2 ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) fail "unknown argument '$1' (try --help)" ;;
  esac
done
case "$port" in
  ''|*[!0-9]*) fail "--port needs a number from 0 to 65535, not '$port'" ;;
esac
[ "$port" -le 65535 ] || fail "--port needs a number from 0 to 65535, not '$port'"
[ -f "$site/index.html" ] || fail "no site in $site (run scripts/build-web.sh first)"
command -v python3 >/dev/null || fail "python3 is needed to serve the site"
if [ -n "$log" ]; then : >"$log" || fail "cannot write the log $log"; fi

# .wasm needs its own type for streaming compilation; the manifest too.
exec python3 - "$site" "$port" "$log" <<'PY'
import functools, http.server, os, sys, threading, urllib.parse
site, port, log_path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
log_lock = threading.Lock()

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".json": "application/json", ".webp": "image/webp",
                      ".TTF": "font/ttf", ".ttf": "font/ttf", ".woff2": "font/woff2", ".plist": "application/xml",
                      ".mp3": "audio/mpeg"}

    def send_head(self):
        self.sent_encoding = "identity"
        self.sent_bytes = 0
        path = self.translate_path(self.path)
        accepts = self.headers.get("Accept-Encoding", "")
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        takes = [e.split(";")[0].strip() for e in accepts.split(",")]
        for coding, ext in (("br", ".br"), ("gzip", ".gz")):
            if coding not in takes or not os.path.isfile(path) or not os.path.isfile(path + ext):
                continue
            try:
                f = open(path + ext, "rb")
            except OSError:
                break
            size = os.fstat(f.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(size))
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            self.sent_encoding = coding
            self.sent_bytes = size
            return f
        f = super().send_head()
        if f is not None and hasattr(f, "fileno"):
            self.sent_bytes = os.fstat(f.fileno()).st_size
        return f

    def end_headers(self):
        # The service worker decides what is kept; the server always tells
        # the truth. The icons, which the browser itself asks for again and
        # again (tab, manifest), may be kept for a day.
        icon = os.path.basename(urllib.parse.urlsplit(self.path).path).startswith("icon-")
        self.send_header("Cache-Control", "max-age=86400" if icon else "no-cache")
        super().end_headers()

    def send_response(self, code, message=None):
        self.sent_code = code
        super().send_response(code, message)

    def do_GET(self):
        self.sent_bytes, self.sent_encoding, self.sent_code = 0, "identity", 0
        super().do_GET()
        if not log_path:
            return
        path = urllib.parse.urlsplit(self.path).path
        with log_lock, open(log_path, "a") as out:
            out.write("GET %s %d %d %s\n" % (path, self.sent_code, self.sent_bytes, self.sent_encoding))

    def log_request(self, code="-", size="-"):
        pass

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
PY
