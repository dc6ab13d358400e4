#!/usr/bin/env bash
# Signs an update package for the self-update: writes PACKAGE.sig, the Base64 of an Ed25519
# signature of the package's 32-byte SHA-256, which the client checks under the public key in
# its setting "updatePublicKey" before it installs anything.
#
#   tools/sign-update.sh --new-key KEY.pem     make a signing key (keep it outside the repository)
#   tools/sign-update.sh PACKAGE KEY.pem       sign PACKAGE; prints the key's "updatePublicKey" value
#   tools/sign-update.sh --public-key KEY.pem  print the "updatePublicKey" value of a key
set -euo pipefail

public_key() { openssl pkey -in "$1" -pubout -outform DER | tail -c 32 | base64 -w0; echo; }

case "${1:-}" in
  --new-key)
    [[ -n "${2:-}" && ! -e "$2" ]] || { echo "usage: $0 --new-key NEW_FILE.pem" >&2; exit 2; }
    (umask 077; openssl genpkey -algorithm ed25519 -out "$2")
    public_key "$2"
    ;;
  --public-key)
    public_key "${2:?usage: $0 --public-key KEY.pem}"
    ;;
  ""|-h|--help)
    sed -n 2,8p "$0"
    ;;
  *)
    package="$1"
    key="${2:?usage: $0 PACKAGE KEY.pem}"
    digest="$(mktemp)"
    trap 'rm -f "$digest"' EXIT
    openssl dgst -sha256 -binary "$package" >"$digest"
    openssl pkeyutl -sign -inkey "$key" -rawin -in "$digest" | base64 -w0 >"$package.sig"
    echo >>"$package.sig"
    public_key "$key"
    ;;
esac
