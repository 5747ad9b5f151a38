#!/usr/bin/env bash
# Makes the test certificates of the loopback TLS fixtures (tst_httpfetch) anew. Run it in
# this folder; the keys are test keys, good for nothing but 127.0.0.1 in the tests.
#   ca.pem                a test certificate authority (its key is thrown away)
#   server.pem/.key       signed by it for 127.0.0.1, localhost and kids.example
#   wronghost.pem/.key    signed by it for elsewhere.example only
#   selfsigned.pem/.key   signed by itself for 127.0.0.1, localhost and kids.example
set -euo pipefail
cd "$(dirname "$0")"
days=36500
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

openssl req -x509 -newkey rsa:2048 -nodes -days "$days" -subj "/CN=Pebblenook test authority" \
  -keyout "$scratch/ca.key" -out ca.pem -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign"

signed() { # name, subjectAltName
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$1" -keyout "$1.key" -out "$scratch/$1.csr"
  printf 'subjectAltName=%s\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' "$2" > "$scratch/$1.ext"
  openssl x509 -req -in "$scratch/$1.csr" -CA ca.pem -CAkey "$scratch/ca.key" -CAcreateserial \
    -CAserial "$scratch/ca.srl" -days "$days" -extfile "$scratch/$1.ext" -out "$1.pem"
}
signed server "DNS:localhost,DNS:kids.example,IP:127.0.0.1"
signed wronghost "DNS:elsewhere.example"

openssl req -x509 -newkey rsa:2048 -nodes -days "$days" -subj "/CN=selfsigned" \
  -keyout selfsigned.key -out selfsigned.pem \
  -addext "subjectAltName=DNS:localhost,DNS:kids.example,IP:127.0.0.1"
