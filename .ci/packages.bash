# Sourced by the CI scripts. Debian packages, installed only where missing
# (as root); the package lists are updated once per CI run, before the first
# install.
ensure_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed' ||
            missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        if [ -z "${BMI_CHECK_APT_UPDATED:-}" ]; then
            apt-get update
            export BMI_CHECK_APT_UPDATED=1
        fi
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
            "${missing[@]}" </dev/null
    fi
}

# Where Debian's googletest package put GoogleTest's sources, for builds
# whose target the installed library does not fit.
gtest_source_dir() {
    dpkg -L googletest | sed -n 's|/googletest/CMakeLists\.txt$|/googletest|p' | grep -v '/googletest/googletest$' |
        head -n 1
}
