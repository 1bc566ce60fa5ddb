#!/usr/bin/env bash
# Fails when a folder includes a layer it may not use: model <- analysis; gui; model, gui <- view; app on top.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
forbid() {
	local folder=$1 pattern=$2
	if grep -nE "^#include [<\"]($pattern)" "$folder"/*.h "$folder"/*.cpp 2>/dev/null; then
		echo "^ $folder/ includes a layer it may not use" >&2
		status=1
	fi
}
forbid model 'analysis/|gui/|view/|app/|allegro5/|coin/|graphviz/|boost/'
forbid analysis 'gui/|view/|app/|allegro5/|graphviz/'
forbid gui 'model/|analysis/|view/|app/'
forbid view 'analysis/|app/'
exit $status
