// The solver's worker: a second instance of the game's program, made from
// the module the page compiled (its first message), answers the assistant's
// questions (32-bit words) one at a time with five words. Only the solver
// runs here: it needs no page, just memory that grows.
'use strict';
let answering = null;
self.onmessage = ({ data }) => {
  if (answering === null) {
    answering = start(data);
    answering.catch((error) => self.postMessage(String(error)));
    return;
  }
  answering.then((answer) => {
    try { self.postMessage(answer(data)); } catch (error) { self.postMessage(String(error)); }
  }, () => {});
};

async function start(module) {
  let memory;
  const own = {
    emscripten_resize_heap(bytes) {
      try { memory.grow(Math.ceil(((bytes >>> 0) - memory.buffer.byteLength) / 65536)); return 1; } catch (_) { return 0; }
    },
    emscripten_memcpy_big(to, from, count) { new Uint8Array(memory.buffer).copyWithin(to, from, from + count); },
    abort() { throw new Error('the solver stopped'); },
    // The program's start asks for its environment: there is none.
    environ_sizes_get(count, bytes) { new Int32Array(memory.buffer).set([0], count >> 2); new Int32Array(memory.buffer).set([0], bytes >> 2); return 0; },
    environ_get() { return 0; },
  };
  const imports = {};
  for (const { module: space, name } of WebAssembly.Module.imports(module))
    (imports[space] ??= {})[name] = own[name] || (() => { throw new Error(`the solver called ${name}`); });
  const { exports } = await WebAssembly.instantiate(module, imports);
  memory = exports.memory;
  exports.__wasm_call_ctors();
  let words = 0, room = 0;
  const answer = exports.malloc(5 * 4);
  return (question) => {
    if (question.length > room) {
      exports.free(words);
      room = question.length;
      words = exports.malloc(room * 4);
    }
    new Int32Array(memory.buffer, words, question.length).set(question);
    if (!exports.web_analyse(words, question.length, answer)) throw new Error('not a question');
    return new Int32Array(memory.buffer, answer, 5).slice();
  };
}
