#!/usr/bin/env bash
# Times fxremove and measures its peak memory.
#   bench/removal.sh [ROUNDS]   (needs python3 and /usr/bin/time, which it installs if missing)
#   FXREMOVE=path/to/fxremove bench/removal.sh   times another build
# Prints the figures that the README quotes:
#   - removing package A of N lines that package B shares (installed after it), for N = 10,000,
#     20,000 and 40,000: the median of the rounds, each on a fresh copy;
#   - removing a package of about a million entries, against bench/read_record, which reads the
#     same record and lists and does nothing else: the median of the rounds' time ratios, and
#     the ratio of the peak memories.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/bench/out-removal
rounds=${1:-5}

dpkg -s time >/dev/null 2>&1 || { apt-get update -q && apt-get install -y -q time; }
cmake --preset native >/dev/null
cmake --build --preset native --target fxinstall fxremove read_record >/dev/null
installer=$root/build/native/fxinstall
remover=${FXREMOVE:-$root/build/native/fxremove}
reader=$root/build/native/read_record

rm -rf "$out" && mkdir -p "$out"
# A host directory with the packages installed, kept as the starting point of every run.
installed() {
  local name=$1; shift
  cp "$installer" "$out/$name/fxinstall"
  for package in "$@"; do "$out/$name/fxinstall" "$package"; done
}
prepare() { echo "rm -rf $out/run && cp -r $out/$1 $out/run && cp $remover $out/run/fxremove && sync"; }
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

for n in 10000 20000 40000; do
  python3 bench/generate.py shared "$out/shared$n" "$n"
  installed "shared$n" A B
  python3 bench/paired.py "$rounds" "$out/shared$n.json" \
    "fxremove A" "$(prepare "shared$n")" "$out/run/fxremove A" >/dev/null
  median=$(python3 -c "import json,statistics,sys; print(f\"{statistics.median(json.load(open(sys.argv[1]))['times']['fxremove A']):.3f}\")" "$out/shared$n.json")
  echo "removing a package of $n lines that another shares: $median s"
done

python3 bench/generate.py record "$out/record" 1000000
installed record Huge
echo "== a record of $(wc -l <"$out/record/fxinstall-record.txt") lines ($(du -h --apparent-size "$out/record/fxinstall-record.txt" | cut -f1)), lists of $(du -sh --apparent-size "$out/record" | cut -f1) in all"
python3 bench/paired.py "$rounds" "$out/record.json" \
  "fxremove" "$(prepare record)" "$out/run/fxremove Huge" \
  "reading" "$(prepare record)" "$reader $out/run" >/dev/null
python3 -c "
import json, statistics, sys
data = json.load(open(sys.argv[1]))
print(f\"fxremove {statistics.median(data['times']['fxremove']):.2f} s, reading {statistics.median(data['times']['reading']):.2f} s: {data['ratio']['reading']:.2f}x the time\")" "$out/record.json"
eval "$(prepare record)"
reading=$(peak "$reader" "$out/run")
removing=$(peak "$out/run/fxremove" Huge)
echo "peak memory: fxremove $((removing / 1024)) MiB, reading $((reading / 1024)) MiB: $(python3 -c "print(f'{$removing / $reading:.2f}')")x"
