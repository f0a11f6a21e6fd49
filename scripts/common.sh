# Shared set-up of run.sh and test.sh: Debian packages, configure and build, a private X server.
# Sourced, not run.

VORTBALL_PACKAGES="build-essential cmake pkg-config libglfw3-dev libglew-dev libglm-dev libassimp-dev
libsoil-dev libfreetype-dev libpng-dev zlib1g-dev libx11-dev libxtst-dev libgtest-dev googletest xvfb xauth xdotool imagemagick
libgl1-mesa-dri fonts-dejavu-core fonts-bebas-neue fonts-leckerli-one fonts-blankenburg
libopenal-dev libsndfile1-dev sox libsqlite3-dev sqlite3 libinih-dev appstream mandoc graphviz clang-format clang-tidy"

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

# build_tree <dir> [cmake options...]
build_tree() {
    local dir="$1"
    shift
    # The tests are always built: a VORTBALL_TESTS=OFF cached in the tree would leave ctest nothing to run.
    cmake -S "$VORTBALL_ROOT" -B "$VORTBALL_ROOT/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTBALL_TESTS=ON "$@" >/dev/null
    cmake --build "$VORTBALL_ROOT/$dir" -j "$(nproc)"
}

# build_game <dir>: only what playing needs (the game, the world-data generator, the run
# folder), not the tests.
build_game() {
    local dir="$1"
    cmake -S "$VORTBALL_ROOT" -B "$VORTBALL_ROOT/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$VORTBALL_ROOT/$dir" --target vortball -j "$(nproc)"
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
