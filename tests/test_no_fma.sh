#!/usr/bin/env bash
# No fused multiply-add in the simulation's generated code: one would round
# once where the other builds round twice, and games would drift apart.
#   test_no_fma.sh DISASSEMBLER PATTERN OBJECT...
# DISASSEMBLER is objdump (native objects) or llvm-objdump (wasm objects);
# only objects of game/, bot/ and glibc's maths are looked at.
set -euo pipefail
disassembler=$1 pattern=$2
shift 2
checked=0 found=0
for o in "$@"; do
  case "$o" in
    */game/*|*/bot/*|*/glibc_math*) ;;
    *) continue ;;
  esac
  checked=$((checked + 1))
  code=$("$disassembler" -d "$o") || { echo "$disassembler cannot read $o" >&2; exit 1; }
  hits=$(grep -E -c "$pattern" <<<"$code" || true)
  if [ "$hits" -ne 0 ]; then
    echo "$o: $hits fused multiply-add instructions" >&2
    found=1
  fi
done
[ "$checked" -gt 0 ] || { echo "no objects of the simulation given" >&2; exit 1; }
[ "$found" -eq 0 ] && echo "$checked objects without fused multiply-add"
exit $found
