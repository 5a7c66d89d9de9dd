#!/usr/bin/env bash
# docs/CONVENTIONS.md's table of classes with public data members is the
# code's: every class or struct of the programs' sources that declares a
# public m_ member is listed with its file, and every listed one still
# declares one. First the scanner (public_fields.awk) is held to a small
# case, so that a scanner that finds nothing cannot pass.
# Usage: public_fields_test.sh <source tree> <scratch folder>
set -euo pipefail
root=$1
work=$2
scan=$root/tests/lint/public_fields.awk
mkdir -p "$work"

cat >"$work/case.h" <<'CASE'
class Open {
 public:
  void Set(int v) { m_hidden = v; }  // a setter is no field
  std::function<void(int)> m_hook;
  int m_count = 0;
 private:
  int m_hidden = 0;
};
struct Record {
  int plain = 0;  // a plain record's field, named without m_
};
struct Nested {
  struct Inner {
    int m_inner;
  };
 private:
  int m_outer;
};
class Closed {
  int m_state;
 public:
  int State() const { return m_state; }
};
CASE
found=$(cd "$work" && awk -f "$scan" case.h | sort | tr '\n' ' ')
if [[ "$found" != "Inner case.h Open case.h " ]]; then
  echo "public_fields.awk finds \"$found\" in its case, not \"Inner case.h Open case.h \""
  exit 1
fi

cd "$root"
code=$(find platform engine sound puzzle game saver support resources \( -name '*.h' -o -name '*.cpp' \) |
  LC_ALL=C sort | xargs awk -f "$scan" | LC_ALL=C sort)
listed=$(awk '/^\*\*Public data members\.\*\*/ { table = 1; next }
  table && /^\| `/ { gsub(/`/, ""); split($0, f, /[ \t]*\|[ \t]*/); print f[2], f[3]; next }
  table && /^\|/ { next }
  table && NF { exit }' docs/CONVENTIONS.md | LC_ALL=C sort)
if [[ -z "$listed" ]]; then
  echo "docs/CONVENTIONS.md: no table after **Public data members.**"
  exit 1
fi
status=0
missing=$(LC_ALL=C comm -23 <(echo "$code") <(echo "$listed"))
stale=$(LC_ALL=C comm -13 <(echo "$code") <(echo "$listed"))
if [[ -n "$missing" ]]; then
  echo "Classes with public data members that docs/CONVENTIONS.md does not list (make them private, or list them with why):"
  echo "$missing"
  status=1
fi
if [[ -n "$stale" ]]; then
  echo "docs/CONVENTIONS.md lists classes that have no public data members there (drop their rows):"
  echo "$stale"
  status=1
fi
exit $status
