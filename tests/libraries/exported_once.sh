#!/usr/bin/env bash
# Fails when a symbol is exported by two of the given shared libraries: a
# program linking both would bind some calls to one copy and some to the
# other. Not counted: the linker's own markers (_end, __bss_start, ...) and
# the weak or unique symbols of other projects' headers (instantiations of
# standard-library templates, Qt's inline type_info) that every C++ library
# emits and the dynamic linker merges. Any strong symbol, and any symbol of
# our own namespaces, counts.
set -euo pipefail
status=0
all=$(mktemp)
trap 'rm -f "$all"' EXIT
for lib in "$@"; do
  n=$(nm -D --defined-only "$lib" | wc -l)
  if [ "$n" -eq 0 ]; then
    echo "$lib exports nothing" >&2
    status=1
  fi
  nm -D --defined-only "$lib" | awk -v lib="$(basename "$lib")" '
    $3 ~ /^(_end|_edata|__bss_start|_init|_fini)$/ { next }
    { print $2 "\t" $3 "\t" lib }' >>"$all"
done
ours='(^|[ (])(common|host|barcode|chart|linovarx|stelo)::'
dups=$(cut -f2,3 "$all" | sort -u | cut -f1 | uniq -d)
for sym in $dups; do
  name=$(c++filt "$sym")
  types=$(awk -v s="$sym" '$2 == s { print $1 }' "$all" | sort -u | tr -d '\n')
  if [[ "$types" =~ ^[VWu]+$ ]] && ! [[ "$name" =~ $ours ]]; then
    continue
  fi
  echo "exported more than once: $name ($(awk -v s="$sym" '$2 == s { print $3 }' "$all" | tr '\n' ' '))" >&2
  status=1
done
exit $status
