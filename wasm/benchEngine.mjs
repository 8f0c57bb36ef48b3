// The engine's speed under node: runJob() on a file, repeated, with the time
// of each phase taken from its progress calls. Prints medians; no pass or fail.
//   node --no-experimental-fetch wasm/benchEngine.mjs ENGINE_JS FILE [REPEAT] [OPTIONS_JSON]
import { readFileSync, statSync } from "node:fs";
import { createRequire } from "node:module";
import { basename, resolve } from "node:path";

const [enginePath, file, repeatText = "5", options = '{"seed": 1}'] = process.argv.slice(2);
if (file === undefined) {
  console.error("usage: benchEngine.mjs ENGINE_JS FILE [REPEAT] [OPTIONS_JSON]");
  process.exit(2);
}
const require = createRequire(import.meta.url);
const engine = await require(resolve(enginePath))();
const text = readFileSync(file, "utf8");
const megabytes = statSync(file).size / 1e6;
const phases = ["reading", "joints", "filtering", "writing"];
const runs = [];
for (let i = 0; i < Number(repeatText); ++i) {
  const started = {};
  engine.onProgress = (phase) => {
    if (!(phase in started)) started[phase] = performance.now();
  };
  const begin = performance.now();
  const result = JSON.parse(engine.runJob(text, basename(file), options));
  const end = performance.now();
  engine.onProgress = undefined;
  if (!result.ok) {
    console.error(`runJob: ${result.error}`);
    process.exit(1);
  }
  const times = { total: end - begin };
  phases.forEach((phase, k) => {
    times[phase] = (phases[k + 1] ? started[phases[k + 1]] : end) - started[phase];
  });
  runs.push(times);
}
const median = (key) => {
  const sorted = runs.map((run) => run[key]).sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
console.log(`${basename(file)}: ${megabytes.toFixed(2)} MB, median of ${runs.length} runs`);
for (const key of [...phases, "total"]) console.log(`  ${key.padEnd(9)} ${median(key).toFixed(1).padStart(9)} ms`);
console.log(`  reading   ${(megabytes / (median("reading") / 1000)).toFixed(1)} MB/s`);
