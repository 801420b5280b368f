#!/usr/bin/env bash
# What Asyncify costs the browser build: the program's size with and without
# it (and with indirect calls instrumented too), and the game's own work timed
# both ways in node, alternately, five runs each.
#   tools/web/asyncify_cost.sh WASM_BUILD DEVICE_ROOT
set -euo pipefail
build="$(cd "$1" && pwd)" device="$(cd "$2" && pwd)"
here="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export NODE_PATH=/usr/share/nodejs
objects=("$build"/host/web/CMakeFiles/kestrel_host_web.dir/{web_host,web_files,web_input,rgba_frame}.cpp.o "$build"/host/web/CMakeFiles/kestrel_host_web.dir/__/common/device_path.cpp.o)
libraries=("$build/programs/common/libkestrel_options.a" "$build/assist/libkestrel_assist.a" "$build/libkestrel_game.a" "$build/solver/libkestrel_solver_game.a"
           "$build/solver/libkestrel_solver.a" "$build/libkestrel_deal.a" "$build/libkestrel_input_feed.a" "$build/common/libkestrel_text.a")
common=(-O3 -sMODULARIZE -sEXPORT_NAME=createKestrel -sINVOKE_RUN=0 -sFILESYSTEM=0 -sINITIAL_MEMORY=16MB -sALLOW_MEMORY_GROWTH=1
        -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXPORTED_RUNTIME_METHODS=callMain,stringToUTF8)
asyncify=(-sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT -sASYNCIFY_STACK_SIZE=16384)
main="$build/programs/web/CMakeFiles/kestrel-web.dir/main.cpp.o"

size() { printf '%s bytes, %s gzip' "$(stat -c %s "$1")" "$(gzip -9c "$1" | wc -c)"; }
em++ "${common[@]}" -sENVIRONMENT=web "${asyncify[@]}" "$main" "${objects[@]}" "${libraries[@]}" -o "$work/with.js"
em++ "${common[@]}" -sENVIRONMENT=web -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384 "$main" "${objects[@]}" "${libraries[@]}" -o "$work/indirect.js"
em++ "${common[@]}" -sENVIRONMENT=web "$main" "${objects[@]}" "${libraries[@]}" -o "$work/without.js" 2>/dev/null
echo "program (kestrel.wasm): with Asyncify $(size "$work/with.wasm"); without $(size "$work/without.wasm"); indirect calls instrumented too $(size "$work/indirect.wasm")"
echo "functions Asyncify instruments: $(em++ "${common[@]}" -sENVIRONMENT=web "${asyncify[@]}" -sASYNCIFY_ADVISE "$main" "${objects[@]}" "${libraries[@]}" -o "$work/advise.js" 2>&1 | grep -c 'can change the state')"

em++ -O3 -I"$here" -c "$here/bench/web/asyncify_bench.cpp" -o "$work/bench.o"
em++ "${common[@]}" -sENVIRONMENT=node "${asyncify[@]}" "$work/bench.o" "${objects[@]}" "${libraries[@]}" -o "$work/bench-with.js"
em++ "${common[@]}" -sENVIRONMENT=node "$work/bench.o" "${objects[@]}" "${libraries[@]}" -o "$work/bench-without.js" 2>/dev/null
cat > "$work/run.js" <<'RUN'
const fs = require('fs'), path = require('path');
const [program, device] = process.argv.slice(2);
require(program)({ kestrelPage: {}, wasmBinary: fs.readFileSync(program.replace(/\.js$/, '.wasm')) }).then((module) => {
  const walk = (dir) => fs.readdirSync(dir).flatMap((n) => fs.statSync(path.join(dir, n)).isDirectory() ? walk(path.join(dir, n)) : [path.join(dir, n)]);
  for (const file of walk(path.join(device, 'kestrel'))) {
    const name = '/' + path.relative(device, file), bytes = fs.readFileSync(file);
    const p = module._malloc(name.length + 1), b = module._malloc(bytes.length);
    module.stringToUTF8(name, p, name.length + 1);
    module.HEAPU8.set(bytes, b);
    module._web_add_file(p, b, bytes.length);
  }
  module.callMain([]);
});
RUN
for run in 1 2 3 4 5; do
  for variant in with without; do echo "$variant: $(node "$work/run.js" "$work/bench-$variant.js" "$device")"; done
done
