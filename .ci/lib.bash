# The library every script in .ci/ sources first, as
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
#
# It makes the repository's root the working directory, and gives the
# scripts their common steps: Debian packages installed where missing, a
# step run with its log (the log's tail shown when it fails), CTest's
# summary read from a log, a configure-build-test of a preset, and a summary
# of every step at the end; and the facts they share: the project's version,
# and the bytes a program writes in a dialogue.

cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit
mkdir -p build

# ensure_packages PACKAGE...: installs the Debian packages that are missing
# (as root); the package lists are updated once per CI run, before the first
# install.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed' ||
            missing+=("$package")
    done
    if ((${#missing[@]} > 0)); then
        if [[ -z ${BMI_CHECK_APT_UPDATED:-} ]]; then
            apt-get update
            export BMI_CHECK_APT_UPDATED=1
        fi
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
            "${missing[@]}" </dev/null
    fi
}

# add_architectures ARCHITECTURE...: lets apt install the packages of these
# foreign architectures too (wine32 is i386's, libc6:arm64 arm64's); their
# package lists are then read at the next install.
add_architectures() {
    local architecture
    for architecture in "$@"; do
        if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
            dpkg --add-architecture "$architecture"
            unset BMI_CHECK_APT_UPDATED
        fi
    done
}

# The Debian packages that use_wine and start_wine need, after
# `add_architectures i386`.
wine_packages=(wine wine64 wine32:i386)

# use_wine DIR: this script's wine is a prefix of its own in DIR, started by
# start_wine, with no debugging chatter and no offer to install wine's .NET
# and HTML engines, which nothing here needs. stop_wine, in the script's EXIT
# trap, ends its server.
use_wine() {
    export WINEPREFIX=$1/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
}

# start_wine: makes the prefix, once, so that no program's start is its first
# (which takes some seconds), and waits until its server has written it and
# ended. Wine is started unrandomised (setarch -R), as every start of it here:
# a randomised heap now and then lies where wine maps its shared user data,
# and wine then ends at once (tests/harness/windows_program.hpp says more).
#
# Then one server for the whole script, until stop_wine, rather than one that
# ends whenever no program runs; and wine's services with it, on /dev/null,
# since they keep the standard error of the program that starts them
# (doc/maintaining.md says why both).
start_wine() {
    setarch -R wineboot --init
    wineserver -w
    wineserver --persistent </dev/null >/dev/null 2>&1
    setarch -R wineboot </dev/null >/dev/null 2>&1
}

stop_wine() {
    wineserver -k 2>/dev/null || true
}

# ctest_summary JUNIT: " (N tests, M skipped)", from the attributes of the
# JUnit file that CTest wrote for a run (--output-junit, or a test preset's
# outputJUnitFile); nothing if there is no such file.
ctest_summary() {
    local suite count skipped
    [[ -f $1 ]] || return 0
    suite=$(tr '\n' ' ' <"$1" | grep -o -m 1 '<testsuite[[:space:]][^>]*>') || return 0
    count=$(sed -n 's/.*[[:space:]]tests="\([0-9]*\)".*/\1/p' <<<"$suite")
    skipped=$(sed -n 's/.*[[:space:]]skipped="\([0-9]*\)".*/\1/p' <<<"$suite")
    if [[ -n $count && -n $skipped ]]; then
        echo " ($count tests, $skipped skipped)"
    fi
}

# configure_build_test PRESET BUILD_DIR [CMAKE_ARGUMENT...] [-- CTEST_ARGUMENT...]:
# configures PRESET into BUILD_DIR with the arguments given, builds it on
# every core and runs its tests, their results in BUILD_DIR/junit.xml, as a
# test preset writes them.
configure_build_test() {
    local preset=$1 build_dir=$2 configure=() ctest_arguments=()
    shift 2
    while (($# > 0)) && [[ $1 != -- ]]; do
        configure+=("$1")
        shift
    done
    (($# > 0)) && shift
    ctest_arguments=("$@")
    cmake --preset "$preset" -B "$build_dir" "${configure[@]}" &&
        cmake --build "$build_dir" --parallel "$(nproc)" &&
        ctest --test-dir "$build_dir" --parallel "$(nproc)" --output-on-failure --no-tests=error --timeout 900 \
            --output-junit junit.xml "${ctest_arguments[@]}"
}

# workflow_with_tests PRESET [ARGUMENT...]: cmake --workflow --preset PRESET
# with the arguments given, its output shown; it fails unless the output
# holds CTest's summary of a run in which every test passed, as well as when
# cmake fails. CMake 3.25 reports success when its test step is ended by a
# signal (a hung test's ctest killed, say), and that step then writes no
# summary.
workflow_with_tests() {
    local output status=0
    output=$(mktemp)
    cmake --workflow --preset "$@" 2>&1 | tee "$output" || status=$?
    if ((status == 0)) && ! grep -q '^100% tests passed, 0 tests failed' "$output"; then
        echo "cmake --workflow --preset $1: no summary of passing tests; the tests did not finish" >&2
        status=1
    fi
    rm -f "$output"
    return "$status"
}

# fail MESSAGE: says that a check failed, and counts it in $failures, so
# that a script goes on with its other checks and ends on the count.
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# clone_commit COMMIT DIR: a fresh clone of COMMIT in DIR, as anyone who
# clones the repository gets it: without the working tree's changes, and
# with nothing that git does not track.
clone_commit() {
    git clone --quiet --no-checkout "$PWD" "$2"
    git -C "$2" checkout --quiet --detach "$1"
}

# project_version: the version project() gives in CMakeLists.txt, as CMake
# itself reads it: from the cache of build/tools, the release preset that
# expected_output builds its tool in, configured again so that the cache
# follows CMakeLists.txt (its log shown if that fails). tools/release reads its
# own build's cache the same way.
project_version() {
    if ! cmake --preset release -B build/tools -D BMI_CHECK_BUILD_TOOLS=ON >build/tools-version.log 2>&1; then
        cat build/tools-version.log >&2
        return 1
    fi
    sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/tools/CMakeCache.txt
}

# installed_files [static]: the files that cmake --install puts under its
# prefix on Linux, one a line, as the prefix's paths; with "static", also
# the notices that a static build adds (but the Debian copyright files, whose
# names are their packages').
installed_files() {
    local names name
    names=$(program_names) || return 1
    for name in $names; do
        printf '%s\n' "bin/$name" "share/man/man1/$name.1"
    done
    printf '%s\n' share/doc/bmi-check/README.md share/doc/bmi-check/NEWS.md share/doc/bmi-check/LICENSE
    if [[ ${1:-} == static ]]; then
        printf '%s\n' share/doc/bmi-check/NOTICE share/doc/bmi-check/LGPL-2.1 share/doc/bmi-check/GPL-3
    fi
}

# expected_output SOURCE_DIR PROGRAM [crlf]: what PROGRAM writes to standard
# output when answered 60 and 170 (the whole dialogue, to its verdict of
# normal build), with CR LF line ends if asked; expected_output SOURCE_DIR
# --programs: the name of each program, one a line. From SOURCE_DIR's own
# texts and list of programs, by its tools/expected_output, which is built in
# SOURCE_DIR/build/tools first (its log shown if that fails).
expected_output() {
    local source=$1 log
    shift
    log=$source/build/tools.log
    mkdir -p "$source/build"
    if ! (
        cd "$source" &&
            { [[ -f build/tools/CMakeCache.txt ]] || cmake --preset release -B build/tools -D BMI_CHECK_BUILD_TOOLS=ON; } &&
            cmake --build build/tools --target expected_output
    ) > "$log" 2>&1; then
        cat "$log" >&2
        return 1
    fi
    "$source/build/tools/tools/expected_output" "$@"
}

# program_names: the programs that the build makes, one a line, from the one
# list of them that the tests, the tools and the scripts share
# (tests/support/program_list.hpp).
program_names() {
    expected_output . --programs
}

# The steps run so far, for steps_summary.
step_names=()
step_results=()
step_seconds=()
step_logs=()

# run_step [--show] [--junit FILE] NAME LOG COMMAND...: runs COMMAND (a
# program or one of these functions) in a subshell, its output in LOG, and
# prints one line: "NAME: pass, S s", or LOG's last 100 lines and "NAME: FAIL,
# S s"; with --junit, the JUnit file that COMMAND's tests write, the count of
# its tests too ("pass (N tests, M skipped)"; an older file is removed first,
# so that it cannot stand in for a run that wrote none). With --show the
# output is shown as it comes, too. Returns COMMAND's status; the step is
# remembered either way.
run_step() {
    local show=no junit=""
    if [[ $1 == --show ]]; then
        show=yes
        shift
    fi
    if [[ $1 == --junit ]]; then
        junit=$2
        shift 2
        rm -f "$junit"
    fi
    local name=$1 log=$2 start=$SECONDS status=0
    shift 2
    mkdir -p "$(dirname "$log")"
    if [[ $show == yes ]]; then
        ("$@") </dev/null 2>&1 | tee "$log" || status=$?
    else
        ("$@") </dev/null >"$log" 2>&1 || status=$?
    fi
    local seconds=$((SECONDS - start))
    step_names+=("$name")
    step_seconds+=("$seconds")
    step_logs+=("$log")
    if ((status == 0)); then
        step_results+=(pass)
        echo "$name: pass$(ctest_summary "$junit"), $seconds s"
    else
        step_results+=(FAIL)
        if [[ $show == no ]]; then
            echo "---- $log, last 100 lines"
            tail -n 100 "$log"
            echo "----"
        fi
        echo "$name: FAIL$(ctest_summary "$junit"), $seconds s (log: $log)"
    fi
    return "$status"
}

# steps_summary TITLE: what went wrong in each step that failed (the lines
# of its log that say so: a CI service often keeps only a run's last lines,
# and a failing step's own output may be far above), then a table of every
# step run, with its result and time; fails if any step failed.
steps_summary() {
    local i failed=0
    for i in "${!step_names[@]}"; do
        [[ ${step_results[$i]} != pass ]] || continue
        echo "==== ${step_names[$i]} failed; from ${step_logs[$i]}:"
        grep -E 'FAIL|Failed|failed|Error|error:|\*\*\*|Timeout|timed out' "${step_logs[$i]}" |
            grep -v -E '^[[:space:]]*$|Performing Test|tests failed out of' | tail -n 40 || true
    done
    echo "==== $1"
    for i in "${!step_names[@]}"; do
        printf '%-32s %-4s %6d s\n' "${step_names[$i]}" "${step_results[$i]}" "${step_seconds[$i]}"
        [[ ${step_results[$i]} == pass ]] || failed=1
    done
    return "$failed"
}
