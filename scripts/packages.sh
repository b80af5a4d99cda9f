# Shared by the scripts: the Debian packages the build, the tests and the
# benchmarks need, installed in one go, and only those that are missing.
QUILLEX_PACKAGES=(
    cmake ninja-build g++ qt6-base-dev qt6-base-private-dev libbenchmark-dev
    pkg-config libxkbcommon-dev libxkbcommon-x11-dev libwayland-dev xkb-data libx11-data
    fonts-dejavu-core fonts-liberation2
    dpkg-dev file desktop-file-utils appstream
)

# ensure_packages [PACKAGE...]: the project's packages, or those named.
ensure_packages() {
    local wanted=("$@")
    ((${#wanted[@]})) || wanted=("${QUILLEX_PACKAGES[@]}")
    local missing=()
    local package
    for package in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=()
        if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
        "${sudo[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}
