#!/usr/bin/env bash
# keppu --join through a TLS proxy: a relay (lib/tls_relay.py) in front of
# keppu --serve, with certificates of a throwaway CA made here and trusted
# through SSL_CERT_FILE. A wss:// link opens a room and its https:// link
# joins it; both play, each heard in its own turn, and show the same screen
# as a participant on plain ws://. A proxy that drops every connection is
# met by reconnecting over TLS, the seats kept. A certificate the trust
# store lacks, one for another host, an address the certificate does not
# name, and a port that speaks no TLS are each refused with a line that
# says why and status 6, and the server sees no room opened; so is the
# proxy's certificate for another host met on reconnecting.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
relay_script=$(cd "$(dirname "$0")/lib" && pwd)/tls_relay.py
source "$(dirname "$0")/lib/tmux.sh"
source "$(dirname "$0")/lib/test_run.sh"

tmux_new_dir
write_map "$E2E_DIR/logo1.map" "2 1 1 6 1 " '" Alfa " 0 4 12 0 10 11 1 0 " Beeta " 0 1 9 0 19 11 0 1 ' duel_strip
: >"$E2E_DIR/index.html"

server="" relays=()
stop_all() {
  local pid
  for pid in $server "${relays[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in $server "${relays[@]}"; do wait "$pid" 2>/dev/null || true; done
  tmux_stop
}
trap stop_all EXIT

# The throwaway CA and a certificate of it for each host name, in the
# test's own folder (removed with it).
tls=$E2E_DIR/tls
mkdir "$tls"
cat >"$tls/ca.cnf" <<'EOF'
[req]
distinguished_name = dn
x509_extensions = ca
prompt = no
[dn]
CN = Keppu test CA
[ca]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
EOF
new_key=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
openssl req -x509 -config "$tls/ca.cnf" "${new_key[@]}" -keyout "$tls/ca.key" -out "$tls/ca.pem" -days 2 2>"$tls/openssl.err" ||
  e2e_fail "no CA: $(cat "$tls/openssl.err")"
for name in localhost other.invalid; do
  openssl req -new "${new_key[@]}" -keyout "$tls/$name.key" -out "$tls/$name.csr" -subj "/CN=$name" 2>"$tls/openssl.err" ||
    e2e_fail "no request for $name: $(cat "$tls/openssl.err")"
  printf 'subjectAltName = DNS:%s\nbasicConstraints = CA:FALSE\nextendedKeyUsage = serverAuth\n' "$name" >"$tls/$name.ext"
  openssl x509 -req -in "$tls/$name.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -set_serial "0x$(openssl rand -hex 8)" \
    -days 2 -extfile "$tls/$name.ext" -out "$tls/$name.pem" 2>"$tls/openssl.err" ||
    e2e_fail "no certificate for $name: $(cat "$tls/openssl.err")"
done

# The rooms' folders lie under TMPDIR: here, so that none outlives the test.
TMPDIR=$E2E_DIR "$keppu" --serve --port 0 --site "$E2E_DIR" >"$E2E_DIR/serve.out" 2>"$E2E_DIR/serve.err" &
server=$!
tmux_wait_file "$E2E_DIR/serve.out" 1 30
port=$(grep -o '127\.0\.0\.1:[0-9]*' "$E2E_DIR/serve.out" | cut -d: -f2)
[[ -n $port ]] || e2e_fail "the server named no port: $(cat "$E2E_DIR/serve.out" "$E2E_DIR/serve.err")"

# start_relay NAME [NEXT]: a TLS proxy with NAME's certificate (NEXT's
# after SIGUSR2); its port in relay_port, its log in NAME.relay.err.
start_relay() {
  local next=()
  [[ -z ${2:-} ]] || next=("$tls/$2.pem" "$tls/$2.key")
  python3 "$relay_script" "$tls/$1.pem" "$tls/$1.key" "$port" "${next[@]}" \
    >"$E2E_DIR/$1.relay.out" 2>"$E2E_DIR/$1.relay.err" &
  relays+=($!)
  tmux_wait_file "$E2E_DIR/$1.relay.out" 1 30
  relay_port=$(cat "$E2E_DIR/$1.relay.out")
  [[ $relay_port =~ ^[0-9]+$ ]] || e2e_fail "the relay named no port: $(cat "$E2E_DIR/$1.relay.err")"
}
start_relay localhost other.invalid
tls_port=$relay_port
start_relay other.invalid
other_port=$relay_port

# Refused before any room: CASE|URL|TRUST|LINE, TRUST the CA's file or
# empty for the system's own store alone.
rooms_opened() { grep -c "opened" "$E2E_DIR/serve.err" || true; }
while IFS='|' read -r what url trust line; do
  before=$(rooms_opened)
  status=0
  (
    unset SSL_CERT_FILE SSL_CERT_DIR
    [[ -z $trust ]] || export SSL_CERT_FILE=$trust
    timeout 60 "$keppu" --join "$url" </dev/null >/dev/null 2>"$E2E_DIR/refused.err"
  ) || status=$?
  [[ $status == 6 ]] || e2e_fail "$what: status $status, not 6: $(cat "$E2E_DIR/refused.err")"
  said=$(cat "$E2E_DIR/refused.err")
  # A LINE ending in ": " leaves the reason's wording to OpenSSL and the kernel.
  if [[ $line == *": " ]]; then [[ $said == "keppu: $line"* && $said != *$'\n'* ]]; else [[ $said == "keppu: $line" ]]; fi ||
    e2e_fail "$what: said '$said'"
  [[ $(rooms_opened) == "$before" ]] || e2e_fail "$what: a room was opened: $(cat "$E2E_DIR/serve.err")"
done <<EOF
an unknown CA|wss://localhost:$tls_port/||the TLS certificate of localhost:$tls_port was refused: unable to get local issuer certificate
another host's certificate|wss://localhost:$other_port/|$tls/ca.pem|the TLS certificate of localhost:$other_port was refused: hostname mismatch
an address the certificate lacks|https://127.0.0.1:$tls_port/|$tls/ca.pem|the TLS certificate of 127.0.0.1:$tls_port was refused: IP address mismatch
a port without TLS|wss://localhost:$port/|$tls/ca.pem|no TLS connection could be made with localhost:$port: 
EOF

# The host opens a room through the proxy; its link is an https:// one.
trusted="SSL_CERT_FILE=$(printf '%q' "$tls/ca.pem")"
tmux_start bash -c "$trusted $(printf '%q' "$keppu") --join wss://localhost:$tls_port/ 2>link.txt; echo \$? >host.status; sleep 30"
trap stop_all EXIT
tmux_wait_for "Keppu - The Game" 30
[[ $(tmux_format '#{pane_title}') == "Keppu: yhdistetty" ]] || e2e_fail "title: $(tmux_format '#{pane_title}')"
link=$(grep -o "https://localhost:$tls_port/#[0-9a-f]*" "$E2E_DIR/link.txt") || e2e_fail "no link: $(cat "$E2E_DIR/link.txt")"

# Beeta joins by that link and takes the second seat; then a third joins
# by the server's own plain address.
e2e_tmux new-window -d -t "$E2E_TARGET" -n beeta -c "$E2E_DIR" \
  "$trusted $(printf '%q' "$keppu") --join $link 2>beeta.err; echo \$? >beeta.status; sleep 30"
tmux_poll 30 grep -q "participant 2 joined (seat 2)" "$E2E_DIR/serve.err" ||
  e2e_fail "Beeta is not in the second seat: $(cat "$E2E_DIR/serve.err")"
e2e_tmux new-window -d -t "$E2E_TARGET" -n plain -c "$E2E_DIR" \
  "$(printf '%q' "$keppu") --join ws://127.0.0.1:$port/#${link#*#} 2>plain.err; sleep 30"
host=$E2E_TARGET beeta="$E2E_TARGET:beeta" plain="$E2E_TARGET:plain"
as() { E2E_TARGET=$1; }

as "$beeta"
tmux_wait_for "Keppu - The Game" 30
as "$plain"
tmux_wait_for "Keppu - The Game" 30
as "$host"
tmux_pass_information
tmux_wait_menu_bar 30
tmux_keys Enter
tmux_wait_for "Piirrä kartta" 30
tmux_keys Enter
tmux_wait_for "Alfa" 30
# Beeta's pass in Alfa's turn is not heard; Alfa's is.
as "$beeta"
tmux_wait_for "Alfa" 30
tmux_keys S-F1
as "$host"
tmux_keys Right
tmux_keys S-F1
tmux_wait_for "Beeta" 30

# The proxy drops both TLS connections; both come back with their seats.
relay_connections() { grep -c "^relay: connection" "$E2E_DIR/localhost.relay.err" || true; }
dropped_at=$(relay_connections)
kill -USR1 "${relays[0]}"
tmux_poll 30 eval '(($(relay_connections) >= dropped_at + 2))' ||
  e2e_fail "the TLS clients did not connect again: $(cat "$E2E_DIR/localhost.relay.err")"
connected() { [[ $(tmux_format '#{pane_title}') == "Keppu: yhdistetty" ]]; }
for pane in "$host" "$beeta"; do
  as "$pane"
  tmux_poll 30 connected || e2e_fail "title after the drop: $(tmux_format '#{pane_title}')"
done
# Beeta's seat is Beeta's again: its pass in its own turn is heard.
tmux_poll 30 grep -q "participant 2 came back (seat 2)" "$E2E_DIR/serve.err" ||
  e2e_fail "Beeta did not come back to its seat: $(cat "$E2E_DIR/serve.err")"
as "$beeta"
tmux_wait_for "Beeta" 30
tmux_keys S-F1
for pane in "$host" "$beeta" "$plain"; do
  as "$pane"
  tmux_wait_for "Alfa" 30
done

# The cursor blinks: the screens agree whenever all three show it alike.
same_screens() {
  local first
  first=$(E2E_TARGET=$host tmux_cells)
  [[ $(E2E_TARGET=$beeta tmux_cells) == "$first" && $(E2E_TARGET=$plain tmux_cells) == "$first" ]]
}
as "$host"
tmux_poll 30 same_screens || e2e_fail "the terminals show different screens"

# The proxy now shows a certificate for another host: the TLS clients'
# reconnection is refused and they end, the plain one plays on.
kill -USR2 "${relays[0]}"
for who in host beeta; do
  tmux_poll 30 test -s "$E2E_DIR/$who.status" || e2e_fail "$who did not end: $(cat "$E2E_DIR"/*.err)"
  [[ $(cat "$E2E_DIR/$who.status") == 6 ]] || e2e_fail "$who: status $(cat "$E2E_DIR/$who.status"), not 6"
done
grep -qxF "keppu: the TLS certificate of localhost:$tls_port was refused: hostname mismatch" "$E2E_DIR/beeta.err" ||
  e2e_fail "beeta said: $(cat "$E2E_DIR/beeta.err")"
as "$beeta"
[[ $(tmux_format '#{pane_title}') == "Keppu: suljettu: suojattu yhteys hylättiin" ]] ||
  e2e_fail "title: $(tmux_format '#{pane_title}')"
as "$plain"
connected || e2e_fail "the plain client's title: $(tmux_format '#{pane_title}')"
echo "ok"
