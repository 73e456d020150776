# The Debian packages the game needs to build and run, those its tests add,
# and those of the browser version (built with Emscripten, with its font cut
# from DejaVu Sans Mono and its icons drawn with rsvg-convert) and of its
# tests in headless Chromium, and the CPU hog that keeps a machine busy for
# scripts/e2e-busy.sh.
BUILD_PACKAGES=(g++ make cmake pkg-config python3 libncurses-dev libasound2-dev libboost-dev libssl-dev)
TEST_PACKAGES=(openssl gettext libgtest-dev libbenchmark-dev tmux clang libclang-rt-14-dev desktop-file-utils man-db dpkg-dev file emscripten)
WEB_PACKAGES=(cmake emscripten fonts-dejavu-core fonttools python3-brotli python3 librsvg2-bin)
WEB_TEST_PACKAGES=(chromium nodejs)
LOAD_PACKAGES=(stress-ng)
