#!/usr/bin/env bash
# Times the indexed search beside `rg -l -F` and the scan on the corpus of bench/run.sh:
# the SQLite index (default mode and --no-refresh), PostgreSQL where a server can be
# started, build and update times and the database size. Prints a Markdown table.
# Usage: bench/index.sh <build dir>
# Settings: BENCH_CORPUS, BENCH_MIB, BENCH_FILES, BENCH_DIRS (as bench/run.sh),
#   BENCH_RUNS (default 5).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: bench/index.sh <build dir>" >&2; exit 2; }
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
corpus=${BENCH_CORPUS:-$build/bench-corpus}
mib=${BENCH_MIB:-1024}; files=${BENCH_FILES:-20000}; dirs=${BENCH_DIRS:-400}
runs=${BENCH_RUNS:-5}
qel=$build/bin/qel
cores=$(nproc 2>/dev/null || echo 1)
work=$(mktemp -d)
pgbin=""
cleanup() {
  if [ -n "$pgbin" ] && [ -d "$work/pg/data" ]; then as_owner "$pgbin/pg_ctl" -D "$work/pg/data" -m immediate stop >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
say() { echo "bench: $*" >&2; }
as_owner() { if [ "$(id -u)" = 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi; }

stamp="$(sha256sum "$repo/bench/corpus_gen.cpp" | cut -c1-16) mib=$mib files=$files dirs=$dirs"
if [ ! -f "$corpus/stamp" ] || [ "$(cat "$corpus/stamp")" != "$stamp" ]; then
  say "generating the corpus in $corpus"
  rm -f "$corpus/stamp"
  "$build/bin/bench_corpus" "$corpus" --mib "$mib" --files "$files" --dirs "$dirs"
  echo "$stamp" >"$corpus/stamp"
fi
cd "$corpus"
manifest() { sed -n "s/^$1=//p" manifest.txt; }
a=$(manifest word_a); b=$(manifest word_b); n=$(manifest near_distance)
db=$work/index.sqlite
seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N); echo "$t1 - $t0" | bc; }
median() { # median wall time in ms of a command over $runs runs (hyperfine)
  local shell=(-N)
  case $1 in *'|'*) shell=() ;; esac  # a pipeline needs the shell
  hyperfine "${shell[@]}" --runs "$runs" --warmup 1 --export-csv "$work/t.csv" "$1" >/dev/null 2>&1 || { echo -; return; }
  awk -F, 'NR==2 { printf "%.1f", $4 * 1000 }' "$work/t.csv"  # command,mean,stddev,median,...
}
count() { bash -c "$1" 2>/dev/null | wc -l; }

cat tree/* >/dev/null 2>&1 || true
find tree -type f -exec cat {} + >/dev/null 2>&1
bytes=$(du -sb tree | cut -f1)
build_s=$(seconds "$qel" index build tree --db "$db" --no-progress)
db_bytes=$(stat -c %s "$db")
# Touch 1 % of the files (their contents, which the other benchmarks count on, stay;
# their times are put back afterwards).
mapfile -t all < <(find tree -type f | sort)
touched=()
for ((i = 0; i < ${#all[@]}; i += 100)); do touched+=("${all[$i]}"); done
saved=$work/times; : >"$saved"
for f in "${touched[@]}"; do stat -c '%y' "$f" >>"$saved"; touch "$f"; done
update_s=$(seconds "$qel" index update --db "$db" --no-progress)
i=0; while IFS= read -r t; do touch -d "$t" "${touched[$i]}"; i=$((i + 1)); done <"$saved"
"$qel" index update --db "$db" --no-progress >/dev/null

row() { # label, command (shown with qel and the scratch folder shortened)
  local shown=${2//$qel/qel}
  shown=${shown//$work/\$TMP}
  printf '| %s | `%s` | %s | %s |\n' "$1" "${shown//|/\\|}" "$(median "$2")" "$(count "$2")"
}
pg_rows() {
  pgbin=$(pg_config --bindir 2>/dev/null || true)
  [ -x "$pgbin/initdb" ] || pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | tail -1)
  [ -x "$pgbin/initdb" ] || { pgbin=""; return; }
  mkdir -p "$work/pg"; [ "$(id -u)" = 0 ] && chown 65534:65534 "$work/pg" && chmod 755 "$work"
  as_owner "$pgbin/initdb" -D "$work/pg/data" -U qel --auth=trust -E UTF8 --no-locale --no-sync >/dev/null
  as_owner "$pgbin/pg_ctl" -D "$work/pg/data" -l "$work/pg/log" -w -o "-k $work/pg -c listen_addresses= -c fsync=off" start >/dev/null
  local c="host=$work/pg user=qel dbname=postgres"
  pg_build_s=$(seconds "$qel" index build --postgres "$c" tree --no-progress)
  row "qel grep --postgres, rare word" "$qel grep --postgres '$c' --match-case $a tree"
  row "qel grep --postgres, AND" "$qel grep --postgres '$c' --match-case '$a AND $b' tree"
}

echo "Corpus: $(find tree -type f | wc -l) files, $((bytes / 1048576)) MiB; $cores cores; median of $runs runs, warm cache."
echo
echo "| Case | Command | ms | Files |"
echo "|---|---|---:|---:|"
row "rg -l -F, rare word" "rg -l -F $a tree"
row "qel grep (scan), rare word" "$qel grep --match-case $a tree"
row "qel grep --index, rare word" "$qel grep --index $db --match-case $a tree"
row "qel grep --index --no-refresh, rare word" "$qel grep --index $db --no-refresh --match-case $a tree"
row "rg, AND (pipeline)" "rg -l -0 -F $a tree | xargs -0 rg -l -F $b"
row "qel grep --index, AND" "$qel grep --index $db --match-case '$a AND $b' tree"
row "qel grep --index --no-refresh, AND" "$qel grep --index $db --no-refresh --match-case '$a AND $b' tree"
row "qel grep --index, NEAR" "$qel grep --index $db --match-case --near $n '$a NEAR $b' tree"
row "qel grep --index --no-refresh, NEAR" "$qel grep --index $db --no-refresh --match-case --near $n '$a NEAR $b' tree"
pg_rows
echo
echo "Build: ${build_s} s for $((bytes / 1048576)) MiB; database $((db_bytes / 1048576)) MiB; update after touching 1 % of the files: ${update_s} s."
[ -n "${pg_build_s:-}" ] && echo "PostgreSQL build: ${pg_build_s} s."
true
