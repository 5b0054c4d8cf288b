#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds hosts from the installed files alone and runs them on the installed simulators.
set -euo pipefail
build=$1 bin=$2 cc=$3 flags=$4 cmake=$5
source_dir=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"
lib=$(dirname "$(find "$prefix" -name libQuendaCore.so | head -1)")
# The build tree is out of reach from here on: nothing below may load from it.
unset QUENDA_PLUGIN_DIR

# Every deliverable a user needs is there.
missing=0
for file in bin/QuendaServer bin/HarlenP3Config bin/CorvelConfig bin/quenda-simulated-scan bin/quenda-armsim \
  bin/TorvikWIZARD; do
  [[ -x $prefix/$file ]] || { echo "FAILED: $file is not installed" >&2; missing=1; }
done
for file in libAPI_Brisel.so libAPI_PellixII.so libAPI_Corvel.so libAPI_HarlenP3.so libAPI_TriECU.so \
  quenda/QDFictor.so quenda/QDBXS.so quenda/QDPXII.so quenda/QDPXS.so quenda/QDCorvel.so quenda/QDHarlenP3.so \
  quenda/Simu/QDSimu.so quenda/QuendaArm/QDQuendaArm.so quenda/QuendaArm/QDQuendaArm.ini \
  quenda/QuendaArm/Tracker/QuendaTrackmate cmake/QuendaCore/QuendaCoreConfigVersion.cmake; do
  [[ -e $lib/$file ]] || { echo "FAILED: $file is not installed in $lib" >&2; missing=1; }
done
((missing == 0))

# No installed file names the build tree or the prefix: text files by content, programs and libraries
# by their run paths (a debug build's debug information may name its sources).
if grep -rIl -e "$build" -e "$prefix" "$prefix"; then
  echo "FAILED: the files above name an absolute build or install path" >&2
  exit 1
fi
while IFS= read -r -d '' file; do
  if readelf -d "$file" 2>/dev/null | grep -E "RPATH|RUNPATH" | grep -v '\$ORIGIN' | grep -q .; then
    echo "FAILED: $file has an absolute run path: $(readelf -d "$file" | grep -E 'RPATH|RUNPATH')" >&2
    exit 1
  fi
done < <(find "$prefix" -type f \( -name '*.so' -o -perm -u+x \) -print0)

# The installed simulators: their set-up, then a scan through the installed library and plug-ins.
setup=$("$prefix/bin/quenda-simulated-scan" --prepare)
eval "$setup"
trap 'rm -rf "$work" "$(dirname "$XDG_DATA_HOME")"' EXIT
"$prefix/bin/quenda-simulated-scan" --lines=20 >"$work/simulated-scan.log" 2>&1 ||
  { cat "$work/simulated-scan.log" >&2; exit 1; }

# C hosts from the installed headers through pkg-config; they load the installed library by path.
# Built here, they lack the sanitized build's own defaults: without this one the leak checker's tracer
# dies at exit now and then, on the loaded libraries' thread-local blocks (see testing/sanitizer_defaults).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
export PKG_CONFIG_PATH=$lib/pkgconfig
for host in scan_to_text high_level_scan; do
  # shellcheck disable=SC2046,SC2086
  "$cc" $flags -std=c11 -o "$work/$host" "$source_dir/c_host/$host.c" $(pkg-config --cflags quenda-core) -ldl
done
"$work/scan_to_text" "$lib/libQuendaCore.so" Fictor-sim.cal 5 "$work/points.txt"
test -s "$work/points.txt"
"$work/high_level_scan" "$lib/libQuendaCore.so" 3 "$work/stripes.txt"
test -s "$work/stripes.txt"

# A CMake project that asks for this version and links the installed library.
"$cmake" -S "$source_dir/installed_project" -B "$work/project" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$flags" >"$work/project.log"
"$cmake" --build "$work/project" >>"$work/project.log"
"$work/project/error_text"
echo "OK: installed programs, simulators, library, plug-ins, headers, pkg-config file and CMake package work from $prefix"
