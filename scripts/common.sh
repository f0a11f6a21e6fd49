# Shared set-up of run.sh and test.sh: Debian packages, configure and build, a private X server.
# Sourced, not run.

VORTBALL_PACKAGES="build-essential cmake pkg-config libglfw3-dev libglew-dev libglm-dev libassimp-dev
libsoil-dev libfreetype-dev libpng-dev zlib1g-dev libx11-dev libxtst-dev libgtest-dev googletest xvfb xauth xdotool imagemagick
libgl1-mesa-dri fonts-dejavu-core fonts-bebas-neue fonts-leckerli-one fonts-blankenburg
libopenal-dev libsndfile1-dev sox libsqlite3-dev sqlite3 libinih-dev libimgui-dev python3-evdev appstream mandoc graphviz clang-format clang-tidy
mold dpkg-dev lintian file libtomlplusplus-dev libcpp-httplib-dev libboost-dev nlohmann-json3-dev libpq-dev libssl-dev libunistring-dev libcurl4-openssl-dev postgresql-15 nginx-light curl openssl"

install_packages() {
    local missing=()
    for p in $VORTBALL_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing Debian packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The builds are CMakePresets.json's, so that "cmake --preset asan" by hand configures what
# CI configures: game (optimised, in build/), asan (sanitizers, in build-asan/), benchmark.
# Both commands read the presets of the folder they start in.
configure_preset() {
    (cd "$VORTBALL_ROOT" && cmake --preset "$1" >/dev/null)
}

# build_only <build preset> [cmake --build options...]: builds a configured tree, on every core.
build_only() {
    local preset="$1"
    shift
    (cd "$VORTBALL_ROOT" && cmake --build --preset "$preset" -j "$(nproc)" "$@")
}

# build_preset <preset> [cmake --build options...]: configures and builds (game, asan, benchmark).
build_preset() {
    configure_preset "$1"
    build_only "$@"
}

# Starts Xvfb on a free display number when there is no display; sets DISPLAY.
start_xvfb_if_needed() {
    [ -n "${DISPLAY:-}" ] && return 0
    local n=90
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    VORTBALL_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && return 0
        sleep 0.1
    done
    echo "Xvfb did not start" >&2
    return 1
}

stop_xvfb() {
    if [ -n "${VORTBALL_XVFB_PID:-}" ]; then
        kill "$VORTBALL_XVFB_PID" 2>/dev/null
        wait "$VORTBALL_XVFB_PID" 2>/dev/null
    fi
    return 0
}
