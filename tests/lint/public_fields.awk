# Prints "<class> <file>" once for each class or struct of the files given
# whose body declares a public data member named m_... (a field of the
# project's plain records, named without m_, is not one). A line-wise
# reading of the layout scripts/format.sh keeps: a class's brace on the
# line of its name, one member a line.
function strip_templates(s,   t) {
  for (;;) {
    t = s
    gsub(/<[^<>]*>/, "", s)
    if (s == t) return s
  }
}
FNR == 1 { depth = 0; top = 0; pending = ""; incomment = 0 }
{
  line = $0
  # Comments and literals cannot open a brace or hold a member.
  if (incomment) {
    if (line !~ /\*\//) next
    sub(/^.*\*\//, "", line)
    incomment = 0
  }
  gsub(/\/\*.*\*\//, "", line)
  if (line ~ /\/\*/) { sub(/\/\*.*/, "", line); incomment = 1 }
  sub(/\/\/.*/, "", line)
  gsub(/"([^"\\]|\\.)*"/, "\"\"", line)
  gsub(/'([^'\\]|\\.)*'/, "''", line)

  if (match(line, /(^|[^A-Za-z0-9_])(class|struct)[ \t]+[A-Za-z_][A-Za-z0-9_]*/) && line !~ /;[ \t]*$/ &&
      line !~ /enum[ \t]+(class|struct)/ && line !~ /friend/) {
    head = substr(line, RSTART, RLENGTH)
    kind = (head ~ /struct/) ? "struct" : "class"
    sub(/.*(class|struct)[ \t]+/, "", head)
    pending = head; pendingKind = kind
  }
  if (top > 0 && depth == bodyDepth[top]) {
    if (line ~ /^[ \t]*public[ \t]*:/) access[top] = "public"
    else if (line ~ /^[ \t]*(private|protected)[ \t]*:/) access[top] = "hidden"
    else if (access[top] == "public" && match(line, /(^|[^A-Za-z0-9_])m_[A-Za-z0-9_]*/)) {
      before = strip_templates(substr(line, 1, RSTART))
      after = substr(line, RSTART + RLENGTH)
      if (before !~ /[(){}=]/ && before !~ /(return|using|typedef|static)/ && after ~ /;[ \t]*$/ &&
          after !~ /^[ \t]*\(/ && !((name[top], FILENAME) in seen)) {
        seen[name[top], FILENAME] = 1
        print name[top], FILENAME
      }
    }
  }
  n = length(line)
  for (i = 1; i <= n; i++) {
    c = substr(line, i, 1)
    if (c == "{") {
      depth++
      if (pending != "") {
        top++; name[top] = pending; bodyDepth[top] = depth
        access[top] = (pendingKind == "struct") ? "public" : "hidden"
        pending = ""
      }
    } else if (c == "}") {
      if (top > 0 && depth == bodyDepth[top]) top--
      depth--
    } else if (c == ";" && pending != "" && depth >= 0) {
      pending = ""
    }
  }
}
