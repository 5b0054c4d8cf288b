#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds hosts from the installed files alone and runs them.
set -euo pipefail
build=$1 bin=$2 cc=$3 flags=$4 cmake=$5
source_dir=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"
lib=$(dirname "$(find "$prefix" -name libQuendaCore.so | head -1)")

# A C host from the installed headers through pkg-config; it loads the installed library by path.
export PKG_CONFIG_PATH=$lib/pkgconfig
# shellcheck disable=SC2046,SC2086
"$cc" $flags -std=c11 -o "$work/scan_to_text" "$source_dir/c_host/scan_to_text.c" $(pkg-config --cflags quenda-core) -ldl
setup=$("$bin/quenda-simulated-scan" --prepare)
eval "$setup"
trap 'rm -rf "$work" "$(dirname "$XDG_DATA_HOME")"' EXIT
"$work/scan_to_text" "$lib/libQuendaCore.so" Fictor-sim.cal 5 "$work/points.txt"
test -s "$work/points.txt"

# A CMake project that links the installed library.
"$cmake" -S "$source_dir/installed_project" -B "$work/project" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$flags" >"$work/project.log"
"$cmake" --build "$work/project" >>"$work/project.log"
"$work/project/error_text"
echo "OK: installed library, plug-ins, headers, pkg-config file and CMake package work from $prefix"
