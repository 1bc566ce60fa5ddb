#!/usr/bin/env bash
# Installs every Debian package Quillmap needs to build, test and run; clang and its libFuzzer
# runtime build the fuzz target, and libSBML's and COBRApy's Python modules and libxml2's xmllint
# check the saved files.
# Runs apt-get update once, and only when something is missing.
set -euo pipefail

packages=(
	cmake g++ make pkg-config
	liballegro5-dev liballegro-ttf5-dev liballegro-image5-dev
	libgraphviz-dev
	coinor-libclp-dev
	libpugixml-dev
	libboost-filesystem-dev
	googletest libgtest-dev libbenchmark-dev
	xvfb xauth xdotool x11-apps librsvg2-bin
	fonts-liberation
	clang libclang-rt-14-dev
	python3 python3-sbml5 python3-cobra libxml2-utils
)

missing=()
for p in "${packages[@]}"; do
	if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
		missing+=("$p")
	fi
done

if [ ${#missing[@]} -eq 0 ]; then
	exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
	sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
