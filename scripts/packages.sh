# The Debian packages the game needs to build and run, and those its tests add.
BUILD_PACKAGES=(g++ make cmake pkg-config libncurses-dev libasound2-dev)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev tmux clang libclang-rt-14-dev desktop-file-utils man-db dpkg-dev file emscripten)
