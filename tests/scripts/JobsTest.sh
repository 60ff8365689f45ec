#!/usr/bin/env bash
# scripts/jobs: the cores bound the jobs, so does the memory available, and there is always one.
set -euo pipefail
root=$1
fail() { echo "JobsTest: $*" >&2; exit 1; }
meminfo=$(mktemp)
trap 'rm -f "$meminfo"' EXIT

# cores, MemAvailable in KiB (empty: no such line), MiB per job, expected jobs
cases=(
  "16 25165824 1200 16"   # 24 GiB free: the cores decide
  "16 3145728 1200 2"     # 3 GiB free: the memory decides
  "2 25165824 1200 2"     # a 2-core machine
  "8 524288 1200 1"       # less than one job's worth: still one
  "4 '' 1200 4"           # no MemAvailable line: the cores decide
  "16 3145728 600 5"
)
for entry in "${cases[@]}"; do
  eval "set -- $entry"
  printf 'MemTotal:       33554432 kB\n' >"$meminfo"
  [ -n "$2" ] && printf 'MemAvailable:   %s kB\n' "$2" >>"$meminfo"
  got=$(OMP_NUM_THREADS=$1 SCMJ_MEMINFO=$meminfo "$root/scripts/jobs" "$3")
  [ "$got" = "$4" ] || fail "cores $1, available ${2:-none} KiB, $3 MiB a job: $got jobs, expected $4"
done
echo "JobsTest: passed"
