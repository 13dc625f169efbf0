#!/usr/bin/env bash
# Times `qel grep`/`qel find` beside grep, ripgrep, ugrep, find and fd on a generated
# corpus and writes the table of medians, ratios and peak memory to docs/performance.md,
# followed by the notes in bench/notes.md.
# Usage: bench/run.sh <build dir>
# Settings (environment): BENCH_CORPUS (corpus folder, default <build dir>/bench-corpus),
#   BENCH_MIB / BENCH_FILES / BENCH_DIRS (corpus size, default 1024 / 20000 / 400),
#   BENCH_RUNS (default 5), BENCH_WARMUP (default 1), BENCH_INDEX_RUNS and
#   BENCH_INDEX_WARMUP (the same for the indexed cases, default 25 and 3), BENCH_TIMEOUT (seconds a single
#   command may take before it is left out, default 300), BENCH_CASES (e.g. "1 4";
#   default all, 1 to 16; 13 to 15 are the indexed searches, 16 the tree of 200,000
#   small files, generated once in <corpus>/small),
#   BENCH_OUT (the report, default docs/performance.md).
# The index of the corpus (cases 13 to 15) is built once per corpus and kept beside it,
# in <corpus>/index (with the PostgreSQL archive, where PostgreSQL is installed): a
# build takes minutes. Its build time and size are those measured when it was made.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: bench/run.sh <build dir>" >&2
  exit 2
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
corpus=${BENCH_CORPUS:-$build/bench-corpus}
mib=${BENCH_MIB:-1024}
files=${BENCH_FILES:-20000}
dirs=${BENCH_DIRS:-400}
runs=${BENCH_RUNS:-5}
warmup=${BENCH_WARMUP:-1}
# The indexed cases take milliseconds: on a shared machine five runs of a 5 ms command
# give a median that moves by a tenth from run to run, and their ratios with it.
index_runs=${BENCH_INDEX_RUNS:-25}
index_warmup=${BENCH_INDEX_WARMUP:-3}
limit=${BENCH_TIMEOUT:-300}
cases=${BENCH_CASES:-1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16}
out=${BENCH_OUT:-$repo/docs/performance.md}
qel=$build/bin/qel
cores=$(nproc 2>/dev/null || echo 1)
work=$(mktemp -d)
pgbin=""
pgdata=""
cleanup() {
  if [ -n "$pgdata" ]; then as_owner "$pgbin/pg_ctl" -D "$pgdata" -m fast stop >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

say() { echo "bench: $*" >&2; }
# PostgreSQL's server refuses to run as root: as root, it runs as nobody.
as_owner() { if [ "$(id -u)" = 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi; }
seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N); awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }'; }

need_tools() {
  local t
  for t in hyperfine timeout awk; do
    command -v "$t" >/dev/null || { say "missing $t (scripts/install-deps.sh --bench installs it)"; exit 2; }
  done
  [ -x /usr/bin/time ] || { say "missing /usr/bin/time (Debian package time)"; exit 2; }
  fd=""  # Debian names fd's binary fdfind
  if command -v fd >/dev/null; then fd=fd; elif command -v fdfind >/dev/null; then fd=fdfind; fi
}

# The corpus is regenerated when it is missing, incomplete, or made by another
# generator or with other sizes; the stamp is written only after a complete run.
ensure_corpus() {
  local gen=$build/bin/bench_corpus stamp
  if [ ! -x "$gen" ] || [ ! -x "$build/bin/bench_c_floor" ]; then
    cmake --build "$build" --target bench_corpus bench_c_floor >/dev/null
  fi
  stamp="$(sha256sum "$repo/bench/corpus_gen.cpp" | cut -c1-16) mib=$mib files=$files dirs=$dirs"
  if [ -f "$corpus/stamp" ] && [ "$(cat "$corpus/stamp")" = "$stamp" ] && [ -d "$corpus/tree" ]; then
    return
  fi
  say "generating the corpus in $corpus ($mib MiB, $files files, $dirs directories)"
  rm -f "$corpus/stamp"
  "$gen" "$corpus" --mib "$mib" --files "$files" --dirs "$dirs"
  echo "$stamp" >"$corpus/stamp"
}

# The tree of 200,000 files of about 1 KiB in 4,000 folders (case 16), in <corpus>/small,
# made once like the corpus.
ensure_small() {
  local stamp
  stamp="$(sha256sum "$repo/bench/corpus_gen.cpp" | cut -c1-16) mib=200 files=200000 dirs=4000"
  if [ -f "$corpus/small/stamp" ] && [ "$(cat "$corpus/small/stamp")" = "$stamp" ] && [ -d "$corpus/small/tree" ]; then
    return
  fi
  say "generating the tree of small files in $corpus/small"
  rm -rf "$corpus/small"
  "$build/bin/bench_corpus" "$corpus/small" --mib 200 --files 200000 --dirs 4000
  echo "$stamp" >"$corpus/small/stamp"
}

wants_case() { local c; for c in $cases; do [ "$c" = "$1" ] && return 0; done; return 1; }

# One file of 100 MiB of English-like lines for qel match (case 11), next to the tree.
ensure_big_file() {
  local line="the quick brown fox jumps over the lazy dog while a cat sleeps in the sun"
  if [ ! -f "$corpus/big/big.txt" ] || [ "$(stat -c %s "$corpus/big/big.txt")" != 104857600 ]; then
    mkdir -p "$corpus/big"
    { yes "$line" || true; } | head -c 104857600 >"$corpus/big/big.txt"
  fi
}

manifest() { sed -n "s/^$1=//p" "$corpus/manifest.txt"; }

wants_index() { local c; for c in $cases; do [ "$c" -ge 13 ] && return 0; done; return 1; }

# The SQLite index of the tree, made once per corpus (its stamp) and kept while this
# qel can read it; build.txt keeps the build's seconds and the database's bytes.
ensure_index() {
  local dir=$corpus/index
  index_db=$dir/qel.sqlite
  if [ -f "$dir/stamp" ] && [ "$(cat "$dir/stamp")" = "$(cat "$corpus/stamp")" ] &&
     "$qel" index status --quick --db "$index_db" >/dev/null 2>&1; then
    say "using the index built on $(sed -n 's/^date=//p' "$dir/build.txt")"
    # Brought up to date with the tree (whose files other runs may have touched).
    "$qel" index update --db "$index_db" --no-progress >/dev/null
  else
    say "building the index of the corpus in $dir (some minutes, once per corpus)"
    rm -rf "$dir"
    mkdir -p "$dir"
    local s
    s=$(seconds "$qel" index build tree --db "$index_db" --no-progress)
    printf 'build_s=%s\ndb_bytes=%s\ndate=%s\n' "$s" "$(stat -c %s "$index_db")" \
      "$(date -u '+%Y-%m-%d %H:%M UTC')" >"$dir/build.txt"
    cat "$corpus/stamp" >"$dir/stamp"
  fi
  index_build_s=$(sed -n 's/^build_s=//p' "$dir/build.txt")
  index_bytes=$(sed -n 's/^db_bytes=//p' "$dir/build.txt")
  index_built=$(sed -n 's/^date=//p' "$dir/build.txt")
}

# An update after touching 1 % of the files: their contents stay (the other cases
# count on them), their modification times are put back afterwards, and a second
# update takes in the status change that leaves.
time_update() {
  local all touched=() saved=$work/times i t
  mapfile -t all < <(find tree -type f | sort)
  for ((i = 0; i < ${#all[@]}; i += 100)); do touched+=("${all[$i]}"); done
  : >"$saved"
  for t in "${touched[@]}"; do stat -c '%y' "$t" >>"$saved"; touch "$t"; done
  index_update_s=$(seconds "$qel" index update --db "$index_db" --no-progress)
  i=0
  while IFS= read -r t; do touch -d "$t" "${touched[$i]}"; i=$((i + 1)); done <"$saved"
  "$qel" index update --db "$index_db" --no-progress >/dev/null
  index_touched=${#touched[@]}
}

# The PostgreSQL archive of the tree: a scratch server on a Unix socket beside the
# index, its data made once per corpus like the index; none where PostgreSQL is not
# installed.
ensure_postgres() {
  local dir=$corpus/index/pg
  pgbin=$(pg_config --bindir 2>/dev/null || true)
  [ -x "$pgbin/initdb" ] || pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  if [ ! -x "$pgbin/initdb" ]; then pgbin=""; say "PostgreSQL is not installed: its rows are left out"; return; fi
  pg_conn="host=$dir user=qel dbname=postgres"
  if [ ! -f "$dir/stamp" ] || [ "$(cat "$dir/stamp")" != "$(cat "$corpus/stamp")" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    [ "$(id -u)" = 0 ] && chown 65534:65534 "$dir"
    as_owner "$pgbin/initdb" -D "$dir/data" -U qel --auth=trust -E UTF8 --no-locale --no-sync >/dev/null
    pgdata=$dir/data
    as_owner "$pgbin/pg_ctl" -D "$pgdata" -l "$dir/log" -w -o "-k $dir -c listen_addresses= -c fsync=off" start >/dev/null
    say "building the PostgreSQL archive of the corpus (some minutes, once per corpus)"
    local s
    s=$(seconds "$qel" index build --postgres "$pg_conn" tree --no-progress)
    printf 'build_s=%s\ndate=%s\n' "$s" "$(date -u '+%Y-%m-%d %H:%M UTC')" >"$dir/build.txt"
    cat "$corpus/stamp" >"$dir/stamp"
  else
    pgdata=$dir/data
    as_owner "$pgbin/pg_ctl" -D "$pgdata" -l "$dir/log" -w -o "-k $dir -c listen_addresses= -c fsync=off" start >/dev/null
  fi
  pg_build_s=$(sed -n 's/^build_s=//p' "$dir/build.txt")
}

warm_cache() {
  say "warming the page cache"
  find tree big -type f -print0 | xargs -0 cat >/dev/null
  if wants_case 16; then find small/tree -type f -print0 | xargs -0 cat >/dev/null; fi
}

# Rows of all cases: row_case[i], row_label[i], row_cmd[i]; a case has a title and the
# hit count the corpus generator planted for it.
# A fourth argument: the count this row must print when it is not the case's.
add_row() { row_case+=("$1"); row_label+=("$2"); row_cmd+=("$3"); row_expect+=("${4:-}"); }

# qel's rows: the specified single-threaded mode, and once qel knows --jobs also a row
# with one worker per core.
add_qel_rows() {
  local c=$1 sub=$2; shift 2
  if [ "$qel_jobs" = 1 ]; then
    add_row "$c" qel "$qel $sub --jobs 1 $*"
    if [ "$c" != 7 ]; then add_row "$c" "qel -j$cores" "$qel $sub --jobs $cores $*"; fi
  else
    add_row "$c" qel "$qel $sub $*"
  fi
}

# The single word of case (1) beside a case of two words, timed in the same run, so
# that the two-word search's cost over one word's is read off one table.
add_word_rows() {
  local c=$1 a=$2
  [ "$qel_jobs" = 1 ] || return 0
  add_row "$c" "one word" "$qel grep --jobs 1 --match-case $a tree" "$(manifest expect_case)"
  add_row "$c" "one word -j$cores" "$qel grep --jobs $cores --match-case $a tree" "$(manifest expect_case)"
}

# Every case but (2) is case-sensitive, so that all tools do the same work.
define_cases() {
  local a b gap n s d m rx
  a=$(manifest word_a); b=$(manifest word_b); gap=$(manifest near_regex_gap)
  n=$(manifest near_distance); s=$(manifest mask_min_size); d=$(manifest mask_after)
  m=$(manifest mask_ext)
  rx="(?s)$a.{0,$gap}$b|$b.{0,$gap}$a"
  row_case=(); row_label=(); row_cmd=(); row_expect=()
  qel_jobs=0
  if [ -x "$qel" ] && "$qel" grep --help 2>&1 | grep -q -- '--jobs'; then qel_jobs=1; fi

  title[1]="one rare word, case-sensitive"; expect[1]=$(manifest expect_case)
  add_qel_rows 1 grep "--match-case $a tree"
  add_row 1 grep "grep -rlF $a tree"
  add_row 1 "rg -j1" "rg -j1 -l -F $a tree"
  add_row 1 rg "rg -l -F $a tree"

  title[2]="one rare word, case-insensitive"; expect[2]=$(manifest expect_nocase)
  add_qel_rows 2 grep "$a tree"
  add_row 2 grep "grep -rlFi $a tree"
  add_row 2 "rg -j1" "rg -j1 -l -F -i $a tree"
  add_row 2 rg "rg -l -F -i $a tree"

  title[3]="whole words"; expect[3]=$(manifest expect_words)
  add_qel_rows 3 grep "--match-case --whole-words $a tree"
  add_row 3 grep "grep -rlFw $a tree"
  add_row 3 "rg -j1" "rg -j1 -l -F -w $a tree"
  add_row 3 rg "rg -l -F -w $a tree"

  title[4]="two-word AND"; expect[4]=$(manifest expect_and)
  add_qel_rows 4 grep "--match-case '$a AND $b' tree"
  add_row 4 grep "grep -rlZF $a tree | xargs -0 grep -lF $b"
  add_row 4 "rg -j1" "rg -j1 -l -0 -F $a tree | xargs -0 rg -j1 -l -F $b"
  add_row 4 rg "rg -l -0 -F $a tree | xargs -0 rg -l -F $b"
  add_row 4 ugrep "ugrep -rl --files --bool '$a $b' tree"
  add_word_rows 4 "$a"

  title[5]="AND NOT"; expect[5]=$(manifest expect_andnot)
  add_qel_rows 5 grep "--match-case '$a AND NOT $b' tree"
  add_row 5 grep "grep -rlZF $a tree | xargs -0 grep -LF $b"
  add_row 5 "rg -j1" "rg -j1 -l -0 -F $a tree | xargs -0 rg -j1 --files-without-match -F $b"
  add_row 5 rg "rg -l -0 -F $a tree | xargs -0 rg --files-without-match -F $b"
  add_row 5 ugrep "ugrep -rl --files --bool '$a -$b' tree"
  add_word_rows 5 "$a"

  title[6]="NEAR, $n bytes"; expect[6]=$(manifest expect_near)
  add_qel_rows 6 grep "--match-case --near $n '$a NEAR $b' tree"
  add_row 6 "rg -j1" "rg -j1 -l -U '$rx' tree"
  add_row 6 rg "rg -l -U '$rx' tree"
  add_row 6 ugrep "ugrep -rl '$rx' tree"
  add_word_rows 6 "$a"

  # The indexed searches: rg is the yardstick of each (its first row).
  if wants_index; then
    local db=$index_db
    title[13]="indexed search, one rare word"; expect[13]=$(manifest expect_case); index_case[13]=1
    add_row 13 rg "rg -l -F $a tree"
    add_row 13 "qel scan -j$cores" "$qel grep --jobs $cores --match-case $a tree"
    add_row 13 "qel --index" "$qel grep --index $db --match-case $a tree"
    add_row 13 "qel --index --no-refresh" "$qel grep --index $db --no-refresh --match-case $a tree"
    title[14]="indexed search, two-word AND"; expect[14]=$(manifest expect_and); index_case[14]=1
    add_row 14 rg "rg -l -0 -F $a tree | xargs -0 rg -l -F $b"
    add_row 14 "qel --index" "$qel grep --index $db --match-case '$a AND $b' tree"
    add_row 14 "qel --index --no-refresh" "$qel grep --index $db --no-refresh --match-case '$a AND $b' tree"
    # rg has no NEAR: its yardstick is the rare word, and the regex of (6) is shown too.
    title[15]="indexed search, NEAR $n bytes"; expect[15]=$(manifest expect_near); index_case[15]=1
    add_row 15 "rg (rare word)" "rg -l -F $a tree" "$(manifest expect_case)"
    add_row 15 "rg -U" "rg -l -U '$rx' tree"
    add_row 15 "qel --index" "$qel grep --index $db --match-case --near $n '$a NEAR $b' tree"
    add_row 15 "qel --index --no-refresh" "$qel grep --index $db --no-refresh --match-case --near $n '$a NEAR $b' tree"
    if [ -n "$pgbin" ]; then
      add_row 13 "qel --postgres" "$qel grep --postgres '$pg_conn' --match-case $a tree"
      add_row 14 "qel --postgres" "$qel grep --postgres '$pg_conn' --match-case '$a AND $b' tree"
      add_row 15 "qel --postgres" "$qel grep --postgres '$pg_conn' --match-case --near $n '$a NEAR $b' tree"
    fi
  fi

  local floor=$build/bin/bench_c_floor
  add_row 1 "C floor -j1" "$floor -j 1 $a tree"
  add_row 1 "C floor -j$cores" "$floor -j $cores $a tree"

  title[12]="matching lines of one rare word (--lines, -n), case-sensitive"; expect[12]=$(manifest expect_case_lines)
  unit[12]="Lines"
  add_qel_rows 12 grep "--lines --match-case $a tree"
  add_row 12 grep "grep -rnF $a tree"
  add_row 12 "rg -j1" "rg -j1 -n -F $a tree"
  add_row 12 rg "rg -n -F $a tree"

  title[7]="mask *.$m, size > $s bytes, modified after $d"; expect[7]=$(manifest expect_mask)
  add_qel_rows 7 find "-m '*.$m' --min-size $((s + 1)) --modified-after $d tree"
  add_row 7 find "find tree -type f -name '*.$m' -size +${s}c -newermt $d"
  if [ -n "$fd" ]; then add_row 7 fd "$fd -t f -e $m -S +${s}b --changed-after $d . tree"; fi

  # A walk that needs every file's size and nothing else; find's count is the reference.
  title[8]="size only, > $s bytes"; expect[8]=$(find tree -type f -size +${s}c | wc -l)
  add_row 8 qel "$qel find --jobs 1 --min-size $((s + 1)) tree"
  add_row 8 "qel -j$cores" "$qel find --jobs $cores --min-size $((s + 1)) tree"
  add_row 8 find "find tree -type f -size +${s}c"
  if [ -n "$fd" ]; then add_row 8 fd "$fd -t f -S +${s}b . tree"; fi

  title[9]="one rare word, 8 threads"; expect[9]=$(manifest expect_case)
  add_row 9 qel "$qel grep --jobs 8 --match-case $a tree"
  add_row 9 "rg -j8" "rg -j8 -l -F $a tree"
  add_row 9 "C floor -j8" "$floor -j 8 $a tree"

  # NEAR of a word that occurs with one that does not: the cost of the absent word.
  title[10]="NEAR with an absent word"; expect[10]=0
  add_qel_rows 10 grep "--match-case '$a NEAR zzqxabsent' tree"
  add_row 10 "word alone: qel -j1" "$qel grep --jobs 1 --match-case zzqxabsent tree"
  add_row 10 "rg -j1 (absent word)" "rg -j1 -l -F zzqxabsent tree"
  add_row 10 "rg (absent word)" "rg -l -F zzqxabsent tree"

  # Many small files: the cost of opening each. The floor also with a descriptor table
  # per thread, as qel's workers take one.
  if wants_case 16; then
    local sa
    sa=$(sed -n 's/^word_a=//p' small/manifest.txt)
    title[16]="one rare word over 200,000 small files (4,000 folders)"
    expect[16]=$(sed -n 's/^expect_case=//p' small/manifest.txt)
    add_qel_rows 16 grep "--match-case $sa small/tree"
    add_row 16 "rg -j1" "rg -j1 -l -F $sa small/tree"
    add_row 16 rg "rg -l -F $sa small/tree"
    add_row 16 "C floor -j1" "$floor -j 1 $sa small/tree"
    add_row 16 "C floor -j$cores" "$floor -j $cores $sa small/tree"
    add_row 16 "C floor -j$cores own tables" "$floor -j $cores --own-tables $sa small/tree"
  fi

  # Every position of a common word in one 100 MiB file; "Files" counts output lines.
  # Labels hold no commas: hyperfine's CSV export is split at them.
  title[11]="qel match of a common word over 100 MiB"; expect[11]=-
  add_row 11 qel "$qel match --match-case fox big/big.txt"
  add_row 11 "rg --json" "rg --json -F fox big/big.txt"
  # grep stops at the first match when its output is /dev/null, as under hyperfine.
  add_row 11 "grep -c" "grep -c -F fox big/big.txt | cat"
}

# One untimed run under /usr/bin/time -v: checks that the command works, counts the
# files it prints and takes its peak memory. A failing row is left out of the timing.
preflight() {
  local i=$1 st=0 ok
  r_hits[$i]=-; r_rss[$i]=-; r_median[$i]=-; r_note[$i]=""
  if [[ ${row_label[$i]} == qel* ]] && [ ! -x "$qel" ]; then
    r_note[$i]="not built yet"; return 1
  fi
  timeout "$limit" /usr/bin/time -v -o "$work/mem" bash -c "${row_cmd[$i]}" \
    >"$work/out" 2>"$work/err" </dev/null || st=$?
  # grep and rg exit 1 when nothing matched; xargs 123 when one of its runs did.
  case $st in
    0|1) ok=1 ;;
    123) [[ ${row_label[$i]} == qel* ]] && ok=0 || ok=1 ;;
    124) r_note[$i]="over ${limit} s"; return 1 ;;
    *) ok=0 ;;
  esac
  if [ "$ok" = 0 ]; then
    r_note[$i]="exit $st: $(head -c 120 "$work/err" | tr '\n|' '  ')"; return 1
  fi
  r_hits[$i]=$(wc -l <"$work/out")
  r_rss[$i]=$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/mem")
  local want=${row_expect[$i]:-${expect[${row_case[$i]}]}}
  if [ "$want" != - ] && [ "${r_hits[$i]}" != "$want" ]; then
    r_note[$i]="found ${r_hits[$i]}, planted $want"
  fi
  return 0
}

# Times every working row of case c in one hyperfine run and stores the medians.
time_case() {
  local c=$1 i args=() timed=()
  for i in "${!row_case[@]}"; do
    [ "${row_case[$i]}" = "$c" ] || continue
    say "case $c: ${row_label[$i]}: ${row_cmd[$i]}"
    if preflight "$i"; then timed+=("$i"); args+=(-n "${row_label[$i]}" "${row_cmd[$i]}"); fi
  done
  [ ${#timed[@]} -gt 0 ] || return 0
  local n=$runs w=$warmup shell=(--shell bash)
  if [ -n "${index_case[$c]:-}" ]; then
    n=$index_runs; w=$index_warmup
    # Without a shell where none is needed: hyperfine subtracts the shell's mean start
    # from every run, and on a busy machine that estimate alone moved a 5 ms median by
    # a third. A case with a pipeline keeps the shell for every row, so that each of
    # its rows is timed the same way.
    shell=(-N)
    for i in "${timed[@]}"; do
      case "${row_cmd[$i]}" in *' | '* | *' > '* | *' < '* | *'; '* | *' && '* | *'$('*) shell=(--shell bash) ;; esac
    done
  fi
  hyperfine "${shell[@]}" --style basic -i --warmup "$w" --runs "$n" \
    --export-csv "$work/case$c.csv" "${args[@]}" >&2
  local medians cpus
  mapfile -t medians < <(awk -F, 'NR == 1 { for (k = 1; k <= NF; k++) if ($k == "median") col = k; next }
                                  { printf "%.4f\n", $col }' "$work/case$c.csv")
  # Mean user + system seconds: on a shared machine, what the command itself cost.
  mapfile -t cpus < <(awk -F, 'NR == 1 { for (k = 1; k <= NF; k++) { if ($k == "user") u = k; if ($k == "system") y = k }; next }
                               { printf "%.3f\n", $u + $y }' "$work/case$c.csv")
  for i in "${!timed[@]}"; do r_median[${timed[$i]}]=${medians[$i]}; r_cpu[${timed[$i]}]=${cpus[$i]}; done
}

ratio() {  # qel's median over a peer's, or "-" when either is missing
  [[ $1 == - || $2 == - || $1 == "" || $2 == "" ]] && { echo -; return; }
  awk -v q="$1" -v p="$2" 'BEGIN { if (p > 0) printf "%.2f", q / p; else print "-" }'
}

# An indexed case: every row beside the first (rg), in wall time; CPU time beside it.
index_table() {
  local c=$1 i ref=-
  echo "### ($c) ${title[$c]}"
  echo
  echo "Files planted: ${expect[$c]}."
  echo
  echo "| Tool | Command | Median (s) | × rg | CPU (s) | Peak RSS (MiB) | Files | Note |"
  echo "|---|---|---:|---:|---:|---:|---:|---|"
  for i in "${!row_case[@]}"; do
    [ "${row_case[$i]}" = "$c" ] || continue
    [ "$ref" = - ] && ref=${r_median[$i]}
    local cmd=${row_cmd[$i]//$build\/bin\//}
    cmd=${cmd//$corpus\//}
    cmd=${cmd//|/\\|}
    echo "| ${row_label[$i]} | \`$cmd\` | ${r_median[$i]} | $(ratio "${r_median[$i]}" "$ref") | ${r_cpu[$i]:--} | ${r_rss[$i]} | ${r_hits[$i]} | ${r_note[$i]} |"
  done
  echo
  if [ "$c" = 13 ]; then
    local mib=$(( $(manifest bytes) / 1048576 ))
    echo "Index: built in ${index_build_s} s for $mib MiB of files (on ${index_built}), database" \
         "$(( index_bytes / 1048576 )) MiB; \`qel index update\` after touching 1 % of the files" \
         "(${index_touched}): ${index_update_s} s, $(ratio "$index_update_s" "$index_build_s") × the build."
    [ -n "$pgbin" ] && echo "PostgreSQL $("$pgbin/postgres" --version | awk '{ print $3 }'): archive built in ${pg_build_s} s."
    echo
  fi
}

case_table() {
  local c=$1 i q=- qj=- par=0
  for i in "${!row_case[@]}"; do
    [ "${row_case[$i]}" = "$c" ] || continue
    if [ "${row_label[$i]}" = qel ]; then q=${r_median[$i]}; fi
    if [[ ${row_label[$i]} == "qel -j"* ]]; then qj=${r_median[$i]}; par=1; fi
  done
  echo "### ($c) ${title[$c]}"
  echo
  echo "${unit[$c]:-Files} planted: ${expect[$c]}."
  echo
  if [ "$par" = 1 ]; then
    echo "| Tool | Command | Median (s) | qel / tool | qel -j$cores / tool | Peak RSS (MiB) | Files | Note |"
    echo "|---|---|---:|---:|---:|---:|---:|---|"
  else
    echo "| Tool | Command | Median (s) | qel / tool | Peak RSS (MiB) | Files | Note |"
    echo "|---|---|---:|---:|---:|---:|---|"
  fi
  for i in "${!row_case[@]}"; do
    [ "${row_case[$i]}" = "$c" ] || continue
    local cmd=${row_cmd[$i]//$build\/bin\//} r rj=""
    cmd=${cmd//|/\\|}
    [[ ${row_label[$i]} == qel* ]] && r=- || r=$(ratio "$q" "${r_median[$i]}")
    if [ "$par" = 1 ]; then
      [[ ${row_label[$i]} == qel* ]] && rj="- | " || rj="$(ratio "$qj" "${r_median[$i]}") | "
    fi
    echo "| ${row_label[$i]} | \`$cmd\` | ${r_median[$i]} | $r | $rj${r_rss[$i]} | ${r_hits[$i]} | ${r_note[$i]} |"
  done
  echo
}

machine() {
  local cpu mem
  cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null || true)
  mem=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo 2>/dev/null || true)
  echo "- Cores: $cores (\`nproc\`)${cpu:+; CPU: $cpu}${mem:+; memory: $mem}; kernel $(uname -r)"
  echo "- Tools: $(grep --version | head -1); $(rg --version | head -1); $(ugrep --version | head -1 | cut -d' ' -f1-2);" \
       "$([ -n "$fd" ] && "$fd" --version | head -1); $(find --version | head -1); $(hyperfine --version)"
  echo "- Corpus: $(manifest files) files, $(manifest dirs) directories, $(manifest bytes) bytes" \
       "($(manifest binary_files) binary), generated by \`bench_corpus\`; rare words" \
       "\`$(manifest word_a)\` and \`$(manifest word_b)\`"
}

report() {
  local c word_a
  word_a=$(manifest word_a)
  echo "# Performance"
  echo
  echo "Written by \`bench/run.sh\` (\`make bench\`) on $(date -u '+%Y-%m-%d %H:%M UTC'); do not edit by hand."
  echo
  machine
  echo "- Method: page cache warmed first; each command timed by hyperfine ($warmup warm-up, $runs runs;" \
       "the indexed cases $index_warmup and $index_runs, without a shell unless a row has a pipeline," \
       "median shown) in one hyperfine run per case; peak memory from \`/usr/bin/time -v\`" \
       "(for a pipeline, its largest process). \"qel / tool\" is qel's median over the tool's."
  echo "- All cases except (2) are case-sensitive (\`--match-case\` for qel), so that every tool does the same work."
  echo "  Cases (1) and (4) also give the comparison of \`qel grep\` with \`grep -rlF\` and \`rg -j1 -l -F\`."
  echo "- NEAR counts the distance from word start to word start (less than $(manifest near_distance) bytes);" \
       "with two words of ${#word_a} bytes the regexes allow a gap of up to $(manifest near_regex_gap) bytes," \
       "which selects the same files."
  echo "- \"Files\" is the number of lines the command printed (paths; for (12), matching lines); a note flags a" \
       "count other than the one planted. Case (12) prints the lines with \`qel grep --lines\` as \`grep -rn\` and \`rg -n\` do."
  echo "- The C floor (\`bench/c_floor.cpp\`) lists the tree without status queries and reads and scans each file" \
       "with memchr on N threads: the least such a search costs here."
  echo
  for c in $cases; do
    if [ -n "${index_case[$c]:-}" ]; then index_table "$c"; else case_table "$c"; fi
  done
  # What limits a target that the tables show as missed, written by hand.
  if [ -f "$repo/bench/notes.md" ]; then cat "$repo/bench/notes.md"; fi
}

main() {
  need_tools
  ensure_corpus
  ensure_big_file
  if wants_case 16; then ensure_small; fi
  cd "$corpus"
  warm_cache
  declare -gA title expect unit index_case
  declare -ga row_case row_label row_cmd row_expect r_hits r_rss r_median r_cpu r_note
  if wants_index && [ -x "$qel" ]; then
    ensure_index
    time_update
    ensure_postgres
    # The index's pages in the page cache, as the tree's are.
    cat "$index_db" >/dev/null
  fi
  define_cases
  [ -x "$qel" ] || say "$qel is not built: its rows are skipped"
  local c
  for c in $cases; do time_case "$c"; done
  report >"$work/report.md"
  mkdir -p "$(dirname "$out")"
  cp "$work/report.md" "$out"
  cat "$work/report.md"
  say "wrote $out"
}

main
