#!/usr/bin/env bash
# Installs the Debian packages this project needs. Idempotent: packages that are already there are
# left alone, and apt is asked nothing then.
#
#   install-deps.sh play   what building and playing the app needs (scripts/play-tour.sh)
#   install-deps.sh test   that, and what the tests need (scripts/test.sh): GoogleTest, PostgreSQL and
#                          nginx for the server tests, headless Chromium for the timeline page's test
#   install-deps.sh [all]  that, and the benchmark and fuzzing tools (CI)
set -euo pipefail

mode="${1:-all}"

play=(
  build-essential cmake ninja-build pkg-config git
  libcurl4-openssl-dev nlohmann-json3-dev libsqlite3-dev
  # The reference server's HTTP: Beast on Asio (headers) and Boost.URL.
  libboost1.81-dev libboost-url1.81-dev
  libspng-dev libturbojpeg0-dev libstb-dev libglm-dev libbullet-dev
  libcli11-dev libfmt-dev libpugixml-dev
  # glTF models: the reader in platform/model and the model maker in content/.
  libtinygltf-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-features2d-dev libopencv-calib3d-dev
  libopencv-video-dev
  libpq-dev
  # The picture: GL ES through EGL, drawn by Mesa (its software rasteriser where there is no GPU).
  libegl-dev libgles-dev libgl1-mesa-dri
  # Sound and film (loaded only by the commands that play, record or read them).
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev libavdevice-dev
  # The printed sheet of stamps (print-stamps); dpkg-dev's dpkg-shlibdeps lists the package's Depends.
  libcairo2-dev libfontconfig-dev dpkg-dev
  # The desktop window (play --window), over X11 or Wayland, and its sound (ALSA kept quiet).
  libsdl2-dev libasound2-dev
  # The UI's text: glyphs from FreeType shaped by HarfBuzz, in Debian's DejaVu Sans.
  libfreetype-dev libharfbuzz-dev fonts-dejavu-core
)
test=(
  libgtest-dev libgmock-dev
  # Print files (CMYK JPEGs in every form) are written for the decoders' tests with libjpeg.
  libjpeg62-turbo-dev
  # The tests' and benchmarks' own HTTP clients and stand-in servers.
  libcpp-httplib-dev
  # The catalogue and content past one machine: tests start a throw-away cluster and nginx on loopback.
  postgresql nginx
  # The timeline page is checked in a real browser.
  chromium
  # Test films are made, and recordings checked, with the ffmpeg and ffprobe commands.
  ffmpeg
  # The printed sheet is rendered to a picture; the Debian package is checked.
  poppler-utils lintian
  # The window is opened on a virtual display and clicked and keyed by a program.
  xvfb xauth xdotool
  # The UI's pictures are read back as a person would read them.
  tesseract-ocr tesseract-ocr-spa
)
tools=(
  libbenchmark-dev
  clang-14 libclang-rt-14-dev
  # CI checks that every source is laid out as .clang-format says.
  clang-format
)

case "$mode" in
  play) packages=("${play[@]}") ;;
  test) packages=("${play[@]}" "${test[@]}") ;;
  all) packages=("${play[@]}" "${test[@]}" "${tools[@]}") ;;
  *) echo "install-deps.sh: unknown mode '$mode' (play, test or all)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
