// The page's sound worker: loads the sound generator's module (synth.js and .wasm, named in
// this script's query) and renders the game's clips one after the other, off the page's
// thread, posting each one's samples (an Int16Array, transferred) as { name, samples, ms }, then
// { done: true, ms } with the whole time spent. On a failure: { error }.
'use strict';
const query = new URLSearchParams(self.location.search);
try {
  importScripts(query.get('js') || 'synth.js');
} catch (e) {
  self.postMessage({ error: 'the sound generator could not be loaded (' + e + ')' });
}
if (self.SkarvelSynth) {
  self.SkarvelSynth({
    locateFile: (name) => (name.endsWith('.wasm') && query.get('wasm')) || name,
    print: () => {},
    printErr: () => {},
  }).then((m) => {
    const start = performance.now();
    const count = m._skarvel_synth_count();
    const lengthAt = m._malloc(4);
    for (let i = 0; i < count; i++) {
      const name = m.UTF8ToString(m._skarvel_synth_name(i));
      const t = performance.now();
      const at = m._skarvel_synth_render(i, lengthAt) >> 1;
      const n = m.HEAP32[lengthAt >> 2];
      const samples = m.HEAP16.slice(at, at + n);
      self.postMessage({ name, samples, ms: performance.now() - t }, [samples.buffer]);
    }
    m._free(lengthAt);
    self.postMessage({ done: true, ms: performance.now() - start });
  }, (e) => self.postMessage({ error: 'the sound generator did not start (' + e + ')' }));
}
