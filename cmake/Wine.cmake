# Wine and setarch, found once for every Windows test here: the cross-built
# unit tests, which cmake/toolchains/mingw-w64.cmake runs through wine as
# their emulator, and a native build's Windows program tests
# (tests/CMakeLists.txt), which start each program under wine themselves.
# Only the tests need them. The wine prefix (WINEPREFIX) is the caller's: CI
# makes a fresh one per run.
#
# A 64-bit program is started by wine's own loader, where Debian keeps it:
# Debian's wine script would start it through start.exe, which reports
# success for a program that a signal killed. A 32-bit program goes through
# the script. Wine is started by setarch -R, with its address space
# unrandomised: a randomised heap now and then lies where wine must map its
# shared user data, and wine then fails to start (see wine_command in
# tests/harness/windows_program.hpp).
find_program(BMI_CHECK_WINE wine DOC "wine's script, for 32-bit Windows programs (Debian packages wine, wine32)")
find_program(BMI_CHECK_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH
    DOC "wine's own loader, for 64-bit Windows programs (Debian package wine64)")
find_program(BMI_CHECK_SETARCH setarch DOC "setarch, which starts wine unrandomised (Debian package util-linux)")
