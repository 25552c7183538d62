#!/usr/bin/env bash
# Fails on SQL written in a window: a file under src/ that sees Qt Widgets holds no SQL
# statement and no SQL condition; the services of the rules folders own them
# (docs/architecture.md). Names the file, the line and the text of each.
#
#   scripts/check-sql.sh [tree]     the tree holding src/; the repository by default
#
# A window file is one that includes a Qt Widgets header (<QWidget>, <QtWidgets/QDialog>: a
# <Q…> name found in the QtWidgets include folder) or, through any chain of its own quoted
# includes, a header of src/ that does (a window's header, most headers of src/ui/).
# In such a file, a string literal (adjacent literals read as one) is refused when it is
#   - a statement: it begins with SELECT (followed by a column list, FROM or nothing more),
#     INSERT INTO, UPDATE … SET, DELETE FROM, CREATE/ALTER/DROP TABLE/INDEX/VIEW/TRIGGER or
#     WITH … AS (, keywords in capitals as the code writes them;
#   - a clause of one: it begins with FROM, WHERE, ORDER BY, GROUP BY, JOIN or VALUES and a
#     name, a placeholder or a parenthesis;
#   - a filter condition: the first argument of setFilter( or setSqlFilter( holding a
#     comparison (=, <>, <, >, LIKE, IN, IS);
#   - a condition fragment anywhere: a quoted column compared ("Data" >= …) or a column
#     compared with a bound value (Kod = ?).
# Captions, object names and field names given alone do not look like any of these.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# Window files that still hold SQL, one per line: "<file under src/>   why it is still there".
# An entry that no longer matches anything fails too, so the list only shrinks.
EXCEPTIONS=(
)

# ---- the check -------------------------------------------------------------------------------
widgets_dir=""
for d in /usr/include/*/qt6/QtWidgets /usr/include/qt6/QtWidgets; do
    [[ -d "$d" ]] && widgets_dir=$d && break
done
if [[ -z "$widgets_dir" ]]; then
    echo "check-sql: no QtWidgets include folder found (scripts/deps.sh installs qt6-base-dev)" >&2
    exit 2
fi

normpath() { # a relative path with its . and .. resolved, into REPLY
    local part parts out=()
    IFS=/ read -ra parts <<<"$1"
    for part in "${parts[@]}"; do
        case $part in
        "" | .) ;;
        ..) ((${#out[@]} == 0)) || unset 'out[-1]' ;;
        *) out+=("$part") ;;
        esac
    done
    local IFS=/
    REPLY="${out[*]}"
}

declare -A EXCEPTION=()
for e in "${EXCEPTIONS[@]}"; do
    read -r path _ <<<"$e"
    EXCEPTION[$path]=0
done

mapfile -t FILES < <(find src -name '*.cpp' -o -name '*.h' | sort)
declare -A IS_FILE=()
for f in "${FILES[@]}"; do IS_FILE[$f]=1; done

# Every #include of src/: the files that include Qt Widgets themselves, and the edges
# "file -> header of src/" to follow.
declare -A WINDOW=()
edges_from=() edges_to=()
if ((${#FILES[@]} > 0)); then
    while IFS= read -r hit; do
        file=${hit%%:*}
        line=${hit#*:}
        [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]] ||
            continue
        kind=${BASH_REMATCH[1]} inc=${BASH_REMATCH[2]}
        if [[ "$kind" == "<" ]]; then
            name=${inc#QtWidgets/}
            if [[ "$inc" == QtWidgets || ("$name" == Q* && -e "$widgets_dir/$name") ]]; then
                WINDOW[$file]=1
            fi
            continue
        fi
        # Like the compiler: beside the including file first, then from src/.
        normpath "${file%/*}/$inc"
        [[ -n "${IS_FILE[$REPLY]:-}" ]] || normpath "src/$inc"
        [[ -n "${IS_FILE[$REPLY]:-}" ]] || continue
        edges_from+=("$file") edges_to+=("$REPLY")
    done < <(grep -H -E '^[[:space:]]*#[[:space:]]*include' "${FILES[@]}" || true)
fi
changed=true
while $changed; do
    changed=false
    for i in "${!edges_from[@]}"; do
        if [[ -n "${WINDOW[${edges_to[$i]}]:-}" && -z "${WINDOW[${edges_from[$i]}]:-}" ]]; then
            WINDOW[${edges_from[$i]}]=1
            changed=true
        fi
    done
done

windows=()
for f in "${FILES[@]}"; do
    [[ -n "${WINDOW[$f]:-}" ]] && windows+=("$f")
done

# The string literals of each window file (comments, character literals and raw strings read
# as the compiler reads them), judged by the rules above; one line per refused literal:
# "<file>:<line>: <what>: <text>".
found=""
if ((${#windows[@]} > 0)); then
    found=$(awk '
function flush(   t, what, shown) {
    if (!have)
        return
    have = 0
    t = lit
    sub(/^[ \t\n(]+/, "", t)
    what = ""
    if (statement(t))
        what = "SQL statement"
    else if (litprefix ~ /[sS]et(Sql)?Filter\((QStringLiteral\(|QLatin1String\(|QLatin1StringView\(|QString\(|QStringView\(|u)?$/ &&
             lit ~ /(=|<>|<|>|(^|[^A-Za-z0-9_])(LIKE|IN|IS)([^A-Za-z0-9_]|$))/)
        what = "SQL filter condition"
    else if (t ~ /^(FROM|WHERE|ORDER[ \t\n]+BY|GROUP[ \t\n]+BY|((LEFT|INNER|CROSS)[ \t\n]+)?JOIN|VALUES)[ \t\n]+("|[A-Za-z_%?(])/)
        what = "SQL clause"
    else if (lit ~ /"([A-Za-z_][A-Za-z0-9_]*|%[0-9])"[ \t\n]*(=|<>|!=|<=|>=|<|>|LIKE[ \t\n]|IN[ \t\n]*\(|IS[ \t\n])/ ||
             lit ~ /(^|[^A-Za-z0-9_])[A-Za-z_][A-Za-z0-9_]*[ \t\n]*(=|<>|!=|<=|>=|<|>)[ \t\n]*\?/)
        what = "SQL condition"
    if (what == "")
        return
    shown = lit
    gsub(/[ \t\n]+/, " ", shown)
    gsub(/^ | $/, "", shown)
    if (length(shown) > 100)
        shown = substr(shown, 1, 97) "..."
    printf "%s:%d: %s in a window file: %s\n", litfile, litline, what, shown
}
function statement(t) {
    if (t ~ /^SELECT[ \t\n]/)
        return t ~ /^SELECT[ \t\n]+$/ || t ~ /[^A-Za-z0-9_]FROM([^A-Za-z0-9_]|$)/ ||
               t ~ /^SELECT[ \t\n]+(DISTINCT|COUNT|SUM|MAX|MIN|COALESCE|\*|"|[A-Za-z_][A-Za-z0-9_]*[(.,])/
    return t ~ /^INSERT[ \t\n]+(OR[ \t\n]+[A-Z]+[ \t\n]+)?INTO([^A-Za-z0-9_]|$)/ ||
           t ~ /^UPDATE[ \t\n]+[^ \t\n]+[ \t\n]+SET([^A-Za-z0-9_]|$)/ ||
           t ~ /^DELETE[ \t\n]+FROM([^A-Za-z0-9_]|$)/ ||
           t ~ /^CREATE[ \t\n]+((UNIQUE|TEMP|TEMPORARY)[ \t\n]+)?(TABLE|INDEX|VIEW|TRIGGER|SCHEMA)([^A-Za-z0-9_]|$)/ ||
           t ~ /^ALTER[ \t\n]+TABLE([^A-Za-z0-9_]|$)/ ||
           t ~ /^DROP[ \t\n]+(TABLE|INDEX|VIEW|TRIGGER|SCHEMA)([^A-Za-z0-9_]|$)/ ||
           t ~ /^WITH[ \t\n]+(RECURSIVE[ \t\n]+)?[^ \t\n]+[ \t\n]+AS[ \t\n]*\(/
}
# Code seen since the last literal ("since") and the code before the current one ("code"),
# blanks left out.
function addcode(c) {
    code = code c
    if (length(code) > 120)
        code = substr(code, length(code) - 79)
    since = since c
}
FNR == 1 {
    if (NR > 1)
        flush()
    state = 0; have = 0; code = ""; since = ""
}
{
    s = $0
    n = length(s)
    i = 1
    while (i <= n) {
        if (state == 1) { # in /* */
            p = index(substr(s, i), "*/")
            if (!p) { i = n + 1; break }
            i += p + 1
            state = 0
            continue
        }
        if (state == 2) { # in a raw string, up to rawend
            p = index(substr(s, i), rawend)
            if (!p) { lit = lit substr(s, i) "\n"; i = n + 1; break }
            lit = lit substr(s, i, p - 1)
            i += p + length(rawend) - 1
            state = 0; have = 1; since = ""
            continue
        }
        c = substr(s, i, 1)
        if (c == " " || c == "\t") { i++; continue }
        if (c == "/" && substr(s, i + 1, 1) == "/") { i = n + 1; break }
        if (c == "/" && substr(s, i + 1, 1) == "*") { state = 1; i += 2; continue }
        if (c == "\x27" && substr(code, length(code), 1) !~ /[0-9A-Fa-f]/) { # a character
            j = i + 1
            while (j <= n && substr(s, j, 1) != "\x27") j += (substr(s, j, 1) == "\\") ? 2 : 1
            addcode("c")
            i = j + 1
            continue
        }
        if (c == "\"") {
            raw = (have ? since : code) ~ /(^|[^A-Za-z0-9_])(u8|u|U|L)?R$/
            joined = have && since ~ /^(u8|u|U|L)?R?$/
            if (!joined) {
                flush()
                lit = ""; litfile = FILENAME; litline = FNR; litprefix = code
            }
            if (raw) {
                p = index(substr(s, i + 1), "(")
                rawend = ")" substr(s, i + 1, p - 1) "\""
                i += p + 1
                state = 2
                continue
            }
            j = i + 1
            while (j <= n) {
                d = substr(s, j, 1)
                if (d == "\"") break
                if (d == "\\") {
                    e = substr(s, j + 1, 1)
                    lit = lit ((e == "\"" || e == "\\") ? e : d e)
                    j += 2
                    continue
                }
                lit = lit d
                j++
            }
            i = j + 1
            have = 1; since = ""
            continue
        }
        addcode(c)
        i++
    }
    # A line ends inside code: blanks between two literals do not part them.
}
END { flush() }
' "${windows[@]}")
fi

failures=0
while IFS= read -r hit; do
    [[ -n "$hit" ]] || continue
    file=${hit%%:*}
    if [[ -n "${EXCEPTION[$file]+x}" ]]; then
        EXCEPTION[$file]=$((EXCEPTION[$file] + 1))
        continue
    fi
    echo "$hit"
    failures=$((failures + 1))
done <<<"$found"
for e in "${EXCEPTIONS[@]}"; do
    read -r path _ <<<"$e"
    if ((EXCEPTION[$path] == 0)); then
        echo "$path: in the EXCEPTIONS of scripts/check-sql.sh but holds no SQL: remove its entry"
        failures=$((failures + 1))
    fi
done

if ((failures > 0)); then
    echo "$failures SQL text(s) in window files: services own the SQL (docs/architecture.md," \
        "scripts/check-sql.sh)"
    exit 1
fi
