#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Orvanta need, and only the missing ones.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev
    libfftw3-dev libvolk2-dev portaudio19-dev nettle-dev
    nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils sox npm
    # the end-to-end tests move the X server's own pointer and turn its wheel
    xdotool
    # a window manager for the end-to-end tests that need one (floating panes, focus, pop-ups)
    openbox
    fonts-inter
    # Another radio data encoder, for a test recording (tests/tessaro/dsp/make_rds_iq.py).
    gr-rds
    # the audio tests play into a private sound server and record what it plays
    pulseaudio pulseaudio-utils libasound2-plugins
    # the engine lists and plays to the sound server's sinks (PulseAudio, or PipeWire's pulse server),
    # and routes what ALSA and JACK print to its log
    libpulse-dev libasound2-dev libjack-jackd2-dev
    # the fuzz build (make fuzz): clang with libFuzzer and the sanitizers' runtime, the symbolizer
    clang-14 libclang-rt-14-dev llvm-14
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

# The machine may have Node.js and npm from elsewhere; that serves as well as Debian's npm.
if [[ " ${missing[*]} " == *" npm "* ]] && command -v npm >/dev/null 2>&1; then
    missing=("${missing[@]/npm/}")
    read -r -a missing <<<"${missing[*]}"
fi

if ((${#missing[@]})); then
    if [[ $(id -u) -eq 0 ]]; then
        sudo=()
    elif command -v sudo >/dev/null 2>&1; then
        sudo=(sudo)
    else
        echo "setup: missing packages (${missing[*]}) and neither root nor sudo to install them" >&2
        exit 1
    fi
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if ! "${sudo[@]}" apt-get update -qq || ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
        echo "setup: could not install ${missing[*]}" >&2
        exit 1
    fi
fi

# The icon font comes from the npm registry (Debian only ships an old version lacking most names).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fonts="$here/.deps/fontawesome"
if [[ ! -f "$fonts/all.css" ]]; then
    echo "setup: fetching the Font Awesome free font"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    if ! (cd "$work" && npm pack --silent @fortawesome/fontawesome-free@6.7.2 >/dev/null); then
        echo "setup: could not fetch @fortawesome/fontawesome-free from the npm registry" >&2
        exit 1
    fi
    tar -xzf "$work"/fortawesome-fontawesome-free-*.tgz -C "$work"
    mkdir -p "$fonts"
    cp "$work"/package/webfonts/fa-solid-900.ttf "$work"/package/webfonts/fa-regular-400.ttf \
        "$work"/package/webfonts/fa-brands-400.ttf "$fonts"/
    cp "$work"/package/LICENSE.txt "$fonts"/LICENSE.txt
    cp "$work"/package/css/all.css "$fonts"/all.css
fi

# The text fonts are not in Debian 12 either; both packages carry plain TrueType files, so nothing needs
# converting. Each font keeps its licence file beside it (the About dialog lists them).
fetch_font() { # <folder> <npm package@version> <font file in the package> <font file> <licence in the package> <licence>
    local folder="$here/.deps/$1" package="$2" source="$3" target="$4" licence="$5" licenceTarget="$6"
    if [[ -f "$folder/$target" && -f "$folder/$licenceTarget" ]]; then
        return 0
    fi
    echo "setup: fetching the $target font"
    local work
    work=$(mktemp -d)
    if ! (cd "$work" && npm pack --silent "$package" >/dev/null); then
        rm -rf "$work"
        echo "setup: could not fetch $package from the npm registry" >&2
        exit 1
    fi
    tar -xzf "$work"/*.tgz -C "$work"
    if [[ ! -f "$work/package/$source" || ! -f "$work/package/$licence" ]]; then
        rm -rf "$work"
        echo "setup: $package lacks $source or $licence" >&2
        exit 1
    fi
    mkdir -p "$folder"
    cp "$work/package/$source" "$folder/$target"
    cp "$work/package/$licence" "$folder/$licenceTarget"
    rm -rf "$work"
}
fetch_font source-code-pro source-code-pro@2.42.0 TTF/SourceCodePro-Regular.ttf SourceCodePro-Regular.ttf \
    LICENSE.md LICENSE.md
fetch_font montserrat @expo-google-fonts/montserrat@0.4.2 500Medium/Montserrat_500Medium.ttf Montserrat-Medium.ttf \
    LICENSE_FONT OFL.txt
