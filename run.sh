#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pebblenook.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
pn_install_missing
pn_build
pn_webengine_env
exec "$(pn_build_dir)/bin/pebblenook" "$@"
