#!/bin/sh
# The standalone start script starts the built program when it can. Otherwise
# (no reachable display, nothing or only part built, no folder given) it says
# why on stderr and fails, instead of letting JUCE crash, starting a program
# that is not there or naming a path that does not exist.
set -u
script=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
runScript=$(dirname "$script")/run.sh

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -x "$runScript" ] || fail "the build command the messages name is not there: $runScript"

base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT

# Build folders in every state: both artefacts, only one of them, none, and a
# folder that does not exist ($base/missing).
# Started by mistake, the program would prove that a check let it through.
makeProgram() {
    mkdir -p "$1/Ruvello_artefacts/Release/Standalone"
    printf '#!/bin/sh\necho started\nexit 0\n' > "$1/Ruvello_artefacts/Release/Standalone/Ruvello"
    chmod +x "$1/Ruvello_artefacts/Release/Standalone/Ruvello"
}
makeModule() { mkdir -p "$1/Ruvello_artefacts/Release/VST3/Ruvello.vst3"; }

makeProgram "$base/both" && makeModule "$base/both"
makeProgram "$base/program"
makeModule "$base/module"
mkdir "$base/none"

# A display that xdpyinfo answers on, without an X server.
mkdir "$base/bin"
printf '#!/bin/sh\nexit 0\n' > "$base/bin/xdpyinfo"
chmod +x "$base/bin/xdpyinfo"

# What the output must hold (+name) or must not hold (-name), for the folder
# the case names.
textOf() {
    case "$1" in
        usage)           echo "usage: start-standalone.sh <build folder>" ;;
        desktop)         echo "needs a graphical desktop session" ;;
        modulePath)      echo "$folder/Ruvello_artefacts/Release/VST3/Ruvello.vst3" ;;
        nothingBuilt)    echo "Nothing is built in $folder" ;;
        programNotBuilt) echo "standalone program is not built in $folder" ;;
        moduleNotBuilt)  echo "VST3 plug-in is not built in $folder" ;;
        buildCommand)    echo "$runScript" ;;
        *)               exit 1 ;;
    esac
}

# Folders are given as absolute paths, as ./name from $base, as nothing (-)
# or as an empty argument (''). Exit status 0 means the program was started.
while IFS='|' read -r name argument display status texts; do
    name=${name%"${name##*[! ]}"}
    argument=${argument%% *}
    display=${display%% *}
    case "$argument" in
        -)    set -- ;;
        "''") set -- "" ;;
        ./*)  set -- "$argument" ;;
        *)    set -- "$base/$argument" ;;
    esac
    folder="$base/${argument#./}"

    case "$display" in
        unset)       (cd "$base" && env -u DISPLAY "$script" "$@") ;;
        empty)       (cd "$base" && env DISPLAY= "$script" "$@") ;;
        # No X server listens on display 4242.
        unreachable) (cd "$base" && env DISPLAY=:4242 "$script" "$@") ;;
        reachable)   (cd "$base" && env DISPLAY=:4242 PATH="$base/bin:$PATH" "$script" "$@") ;;
    esac > "$base/out" 2> "$base/err" < /dev/null
    actual=$?
    out=$(cat "$base/out")
    err=$(cat "$base/err")

    [ "$actual" -eq "$status" ] || fail "$name: exit status $actual, not $status; output: $out$err"
    if [ "$status" -eq 0 ]; then
        if [ "$out" != started ] || [ -n "$err" ]; then
            fail "$name: the program was not started: $out$err"
        fi
    else
        [ -z "$out" ] || fail "$name: wrote to stdout (or started the program): $out"
    fi

    for text in $texts; do
        wanted=$(textOf "${text#?}") || fail "$name: unknown text $text"
        case "$err" in
            *"$wanted"*) holds=true ;;
            *)           holds=false ;;
        esac
        case "$text" in
            +*) $holds || fail "$name: \"$wanted\" is missing from: $err" ;;
            -*) ! $holds || fail "$name: \"$wanted\" should not be in: $err" ;;
            *)  fail "$name: $text is neither +text nor -text" ;;
        esac
    done
done <<'TABLE'
both built, no display set         |both     |unset      |2|+desktop +modulePath
both built, empty display          |both     |empty      |2|+desktop +modulePath
both built, unreachable display    |both     |unreachable|2|+desktop +modulePath
both built, on a display           |both     |reachable  |0|
program only, no display           |program  |unset      |2|+desktop +moduleNotBuilt +buildCommand -modulePath
program only, on a display         |program  |reachable  |0|
module only, no display            |module   |unset      |2|+desktop +modulePath
module only, on a display          |module   |reachable  |2|+programNotBuilt +buildCommand +modulePath
nothing built, no display          |none     |unset      |2|+nothingBuilt +buildCommand -desktop -modulePath
nothing built, on a display        |none     |reachable  |2|+nothingBuilt +buildCommand -modulePath
no such folder, no display         |missing  |unset      |2|+nothingBuilt +buildCommand -modulePath
no such folder, on a display       |missing  |reachable  |2|+nothingBuilt +buildCommand
relative folder, module built      |./module |unset      |2|+desktop +modulePath
relative folder, no such folder    |./missing|reachable  |2|+nothingBuilt
no folder given                    |-        |unset      |2|+usage -desktop
empty folder name                  |''       |reachable  |2|+usage
TABLE

# On the display the tests run on, the program itself is started.
if [ -n "${DISPLAY:-}" ]; then
    output=$("$script" "$base/both" 2>&1) || fail "on display $DISPLAY: exit status $?"
    [ "$output" = started ] || fail "on display $DISPLAY the program was not started: $output"
else
    echo "no display to start on: the positive case was not run"
fi

echo "start-standalone: passed"
