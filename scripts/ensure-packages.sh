#!/usr/bin/env bash
# Installs the named Debian packages that are missing; quiet and quick when all are there.
# Usage: scripts/ensure-packages.sh PACKAGE...
set -euo pipefail

missing=()
find_missing() {
    missing=()
    for package in "$@"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
        [[ "$status" == installed ]] || missing+=("$package")
    done
}
find_missing "$@"
[[ ${#missing[@]} -eq 0 ]] && exit 0

# One install at a time: CI runs two scripts side by side, and apt takes its package lists'
# lock without waiting. What is missing is looked up again once the lock is ours.
exec 9>"${TMPDIR:-/tmp}/vantelo-ensure-packages.lock"
flock 9
find_missing "$@"
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
