#!/usr/bin/env bash
# build_fuzzers.sh SOURCE BUILD: configures BUILD with clang, ASan, UBSan and
# libFuzzer, and builds the fuzzers with their seed corpus.
set -euo pipefail
source_dir=$1
build_dir=$2
cxx=$(command -v clang++ || command -v clang++-14 || true)
cc=$(command -v clang || command -v clang-14 || true)
if [ -z "$cxx" ] || [ -z "$cc" ]; then
  echo "build_fuzzers: clang is not installed; 'make deps' installs it (clang, libclang-rt-14-dev)" >&2
  exit 1
fi
generator=Ninja
command -v ninja > /dev/null || generator="Unix Makefiles"
cmake -S "$source_dir" -B "$build_dir" -G "$generator" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DKESTREL_SANITIZE=ON -DKESTREL_FUZZ=ON > /dev/null
cmake --build "$build_dir" --target fuzzers --parallel "${FUZZ_BUILD_JOBS:-2}"
