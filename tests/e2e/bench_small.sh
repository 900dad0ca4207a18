#!/usr/bin/env bash
# The benchmark kit at small size, as a test: for profiles clean and mixed,
# the finding counts of our errores.csv must equal the mawk peer's
# prediction, file by file and type (the kit's run.sh fails otherwise).
# usage: bench_small.sh RUN_VALIDATION SOURCE_DIR
# Exits 77 (skipped) when the kit is not beside the checkout; BENCH_KIT
# points elsewhere.
set -euo pipefail
engine=$1
source_dir=$2
kit=${BENCH_KIT:-$(dirname "$source_dir")/shared/bench}
rows=${BENCH_SMALL_ROWS:-20000}

if [ ! -f "$kit/run.sh" ] || [ ! -f "$kit/gen.py" ]; then
  echo "bench_small: no benchmark kit at $kit: skipped"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnel-bench-small.XXXXXX")
trap 'rm -rf "$work"' EXIT

status=0
for profile in clean mixed; do
  python3 "$kit/gen.py" -n "$rows" --profile "$profile" "$work/$profile" > /dev/null
  echo "=== profile $profile, $rows rows"
  ENGINE=$engine OUT=$work/out-$profile "$kit/run.sh" "$work/$profile" || status=1
done
exit $status
