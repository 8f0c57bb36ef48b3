// The engine runs here, off the page's thread. Messages in:
//   {type: "start", wasmModule?}         load the engine (from a module compiled before, if given)
//   {type: "run", id, doc, options, pictures}
// Messages out: "ready" (with describe()), "compiled" (the module, for the next worker),
// "progress", "picture", "result", "failed".
"use strict";

// The engine's files sit at the root of the page, one level above this script.
const engineRoot = new URL("../", self.location.href);
importScripts(new URL("pelvaro-engine.js", engineRoot).href);

let engine = null;
let engineReady = null;
// The text of the last document read, by its key: a change of a field re-runs the same text.
let cached = { key: null, text: null };

function loadEngine(wasmModule) {
  return createPelvaroEngine({
    locateFile: (path) => new URL(path, engineRoot).href,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    instantiateWasm(imports, done) {
      const instantiated = wasmModule
        ? WebAssembly.instantiate(wasmModule, imports).then((instance) => ({ instance, module: wasmModule }))
        : WebAssembly.instantiateStreaming(fetch(new URL("pelvaro-engine.wasm", engineRoot)), imports);
      instantiated.then(({ instance, module }) => {
        if (!wasmModule) postMessage({ type: "compiled", module });
        done(instance, module);
      }, (error) => postMessage({ type: "failed", id: null, message: `The engine could not start: ${error}` }));
      return {};
    },
  });
}

async function documentText(doc) {
  if (cached.key !== doc.key) {
    cached = { key: null, text: null };
    cached = { key: doc.key, text: await doc.file.text() };
  }
  return cached.text;
}

// Progress as the engine reports it, posted at most once a percent.
function progressPoster(id) {
  let last = { phase: null, fraction: -2 };
  return (phase, fraction) => {
    if (phase === last.phase && fraction >= 0 && Math.abs(fraction - last.fraction) < 0.01 && fraction < 1) return;
    last = { phase, fraction };
    postMessage({ type: "progress", id, phase, fraction });
  };
}

function runJob(text, fileName, options, onProgress) {
  engine.onProgress = onProgress;
  try {
    return JSON.parse(engine.runJob(text, fileName, JSON.stringify(options)));
  } finally {
    engine.onProgress = undefined;
  }
}

async function run({ id, doc, options, pictures }) {
  const onProgress = progressPoster(id);
  onProgress("reading", -1);
  const text = await documentText(doc);
  const quiet = () => {};
  if (pictures.before) {
    // The document as read, drawn as SVG: nothing moves, no gray changes.
    const before = runJob(text, doc.name, {
      seed: options.seed, moveRange: 0, randomFill: false, weld: false, format: options.format, outFormat: "svg",
    }, quiet);
    if (before.ok) postMessage({ type: "picture", id, which: "before", svg: before.output });
  }
  const result = runJob(text, doc.name, options, onProgress);
  let picture = null;
  if (result.ok) {
    picture = result.outFormat === "svg" ? result.output
      : runJob(text, doc.name, { ...options, outFormat: "svg" }, quiet).output ?? null;
  }
  postMessage({ type: "result", id, result, picture });
}

self.onmessage = async ({ data }) => {
  try {
    if (data.type === "start") {
      engineReady = loadEngine(data.wasmModule).then((instance) => {
        engine = instance;
        const description = JSON.parse(engine.describe());
        if (description.ok === false) throw new Error(description.error);
        postMessage({ type: "ready", description });
      });
      await engineReady;
    } else if (data.type === "run") {
      await engineReady;
      await run(data);
    }
  } catch (error) {
    postMessage({ type: "failed", id: data.id ?? null, message: String(error && error.message || error) });
  }
};
