#!/usr/bin/env bash
# Fails on an #include in src/ that goes against the layers of docs/architecture.md, naming
# the file, the line and the rule. The tables below are the rules: edit them, not the code.
#
#   scripts/check-layers.sh [tree]     the tree holding src/; the repository by default
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# ---- the layers ------------------------------------------------------------------------------
# Every folder under src/ with the layers it may include besides itself. A file belongs to the
# longest folder that holds it (src/directories/x.cpp is in directories).
# "*" may include every folder.
declare -A MAY_INCLUDE=(
    [base]=""
    [platform]="base"
    [engine]="base platform"
    [data]="base platform engine"
    [ui]="base platform engine data"
    [reports]="base platform engine ui"
    # The installation tool writes its demo documents through the subsystems' services.
    [setup]="base platform engine data stock sales cash directories admin"
    # The main window and the program reach the subsystems as the subsystems reach each other:
    # through "<name>api.h" (the pages and windows they place, the commands they register) and,
    # where they need a widget-free service, "<name>rules.h": the start-up installs the delete
    # rules of sales and stock into the data module, and the start-up sequence checks the
    # firm's name through the directories' rules.
    [shell]="base platform engine data ui reports"
    [app]="base platform engine data ui reports shell"
)
# The folders above the subsystems, which see them only through those two headers.
TOP_FOLDERS="shell app"

# The subsystems: each may include the layers below and reaches another subsystem only through
# the narrow headers that subsystem exports: "<its folder>/<its name>api.h" for its windows
# (stock/stockapi.h, directories/directoriesapi.h) and "<its folder>/<its name>rules.h" for its
# widget-free document services (stock/stockrules.h).
# cash and transport are reserved: their folders do not exist yet.
SUBSYSTEMS=(stock sales cash directories admin dbutil transport)
SUBSYSTEM_MAY_INCLUDE="base platform engine data ui reports"
# A subsystem's document services live in <subsystem>/rules/, one library without widgets: they
# may include the layers below ui and another subsystem's <name>rules.h, never a window (their
# own subsystem's included).
RULES_MAY_INCLUDE="base platform engine data"

# Folders that must not see Qt Widgets: the core that tests drive without windows.
NO_WIDGETS=(base platform engine data setup)

# The one folder that talks to the store's C library.
STORE_HEADERS="sqlite3.h libpq-fe.h"
STORE_FOLDER=engine

# Includes that go against the rules today and are on their way out, one per line:
# "<folder of the including file> <included path>   why it is still here".
EXCEPTIONS=(
)

# ---- the check -------------------------------------------------------------------------------
for s in "${SUBSYSTEMS[@]}"; do
    MAY_INCLUDE[$s]="$SUBSYSTEM_MAY_INCLUDE"
    MAY_INCLUDE[$s/rules]="$RULES_MAY_INCLUDE"
    NO_WIDGETS+=("$s/rules")
    [[ " ${MAY_INCLUDE[setup]} " == *" $s "* ]] && MAY_INCLUDE[setup]+=" $s/rules"
done
declare -A IS_SUBSYSTEM=()
for s in "${SUBSYSTEMS[@]}"; do IS_SUBSYSTEM[$s]=1; done
subsystem_of() { # folder -> the subsystem it belongs to, or nothing
    local top=${1%%/*}
    [[ -n "${IS_SUBSYSTEM[$top]:-}" ]] && printf '%s' "$top"
    return 0
}
declare -A EXCEPTION=()
for e in "${EXCEPTIONS[@]}"; do
    read -r from path _ <<<"$e"
    EXCEPTION["$from $path"]=1
done
# Longest folders first, so that directories wins over admin.
mapfile -t FOLDERS < <(printf '%s\n' "${!MAY_INCLUDE[@]}" | awk '{ print length($0) " " $0 }' |
    sort -rn | cut -d' ' -f2-)

folder_of() { # path relative to src/ -> its folder, or nothing
    local p=$1 f
    for f in "${FOLDERS[@]}"; do
        if [[ "$p" == "$f/"* ]]; then
            printf '%s' "$f"
            return
        fi
    done
}

widgets_dir=""
for d in /usr/include/*/qt6/QtWidgets /usr/include/qt6/QtWidgets; do
    [[ -d "$d" ]] && widgets_dir=$d && break
done

failures=0
fail() {
    echo "$1"
    failures=$((failures + 1))
}

# Every folder holding sources must be in the table, so a new one gets its rule on day one.
while IFS= read -r dir; do
    rel=${dir#src/}
    if [[ -z "$(folder_of "$rel/")" ]] && compgen -G "$dir/*.cpp" >/dev/null; then
        fail "src/$rel: folder not in the layer table of scripts/check-layers.sh"
    fi
done < <(find src -mindepth 1 -type d | sort)

while IFS= read -r file; do
    rel=${file#src/}
    from=$(folder_of "$rel")
    [[ -n "$from" ]] || continue
    allowed=" ${MAY_INCLUDE[$from]} "
    no_widgets=false
    for f in "${NO_WIDGETS[@]}"; do [[ "$from" == "$f" ]] && no_widgets=true; done
    n=0
    while IFS= read -r line; do
        n=$((n + 1))
        [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]] || continue
        kind=${BASH_REMATCH[1]} inc=${BASH_REMATCH[2]}
        if [[ "$kind" == "<" ]]; then
            if [[ " $STORE_HEADERS " == *" $inc "* && "$from" != "$STORE_FOLDER" ]]; then
                fail "$file:$n: <$inc>: only $STORE_FOLDER talks to the store"
            fi
            name=${inc#QtWidgets/}
            if $no_widgets && [[ -n "$widgets_dir" && "$name" == Q* && -e "$widgets_dir/$name" ]]; then
                fail "$file:$n: <$inc>: $from must not use Qt Widgets"
            fi
            continue
        fi
        # A path relative to the file itself ("x.h", "../ui/x.h") is resolved first.
        if [[ "$inc" != */* || "$inc" == ../* || "$inc" == ./* ]]; then
            target=$(realpath -m --relative-to=src "$(dirname "$file")/$inc")
            [[ "$target" == ../* ]] && continue # outside src/: not ours to judge
            [[ "$inc" != */* ]] && continue     # a file of the same folder
        else
            target=$inc
        fi
        to=$(folder_of "$target")
        [[ -n "$to" && "$to" != "$from" ]] || continue
        from_sub=$(subsystem_of "$from") to_sub=$(subsystem_of "$to")
        if [[ -n "$from_sub" && "$from_sub" == "$to_sub" ]]; then
            # Within a subsystem, its windows use its rules freely; the rules never see a window.
            if [[ "$from" == */rules && "$to" != */rules ]]; then
                fail "$file:$n: \"$inc\": the rules of $from_sub may not include its windows"
            fi
            continue
        fi
        [[ "$allowed" == *" * "* || "$allowed" == *" $to "* ]] && continue
        api="$to_sub/${to_sub}api.h" rules="$to_sub/${to_sub}rules.h"
        # A subsystem, shell or app reaching a subsystem: only through its two headers.
        into_sub=false
        if [[ -n "$to_sub" ]] && [[ -n "$from_sub" || " $TOP_FOLDERS " == *" $from "* ]]; then
            into_sub=true
        fi
        if $into_sub &&
            [[ "$target" == "$rules" || ("$from" != */rules && "$target" == "$api") ]]; then
            continue
        fi
        [[ -n "${EXCEPTION["$from $target"]:-}" ]] && continue
        if [[ -n "$from_sub" && -n "$to_sub" && "$from" == */rules ]]; then
            fail "$file:$n: \"$inc\": $from reaches $to_sub only through $rules"
        elif $into_sub && [[ -z "$from_sub" ]]; then
            fail "$file:$n: \"$inc\": $from reaches $to_sub only through $api or $rules"
        elif $into_sub; then
            fail "$file:$n: \"$inc\": $from reaches $to_sub only through $api"
        else
            fail "$file:$n: \"$inc\": $from may not include $to (it may include: ${MAY_INCLUDE[$from]:-nothing})"
        fi
    done <"$file"
done < <(find src -name '*.cpp' -o -name '*.h' | sort)

if ((failures > 0)); then
    echo "$failures include(s) against the layers (docs/architecture.md, scripts/check-layers.sh)"
    exit 1
fi
