// The engine's speed under node: runJob() on a file, repeated, with each
// phase timed from its progress calls, in CPU time (user and system, so a
// busy machine skews less) and wall time. Prints medians; no pass or fail.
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

// Milliseconds of CPU and of the clock since the process started.
function now() {
  const { user, system } = process.cpuUsage();
  return { cpu: (user + system) / 1000, wall: performance.now() };
}

const runs = [];
for (let i = 0; i < Number(repeatText); ++i) {
  const started = {};
  engine.onProgress = (phase) => {
    if (!(phase in started)) started[phase] = now();
  };
  const begin = now();
  const result = JSON.parse(engine.runJob(text, basename(file), options));
  const end = now();
  engine.onProgress = undefined;
  if (!result.ok) {
    console.error(`runJob: ${result.error}`);
    process.exit(1);
  }
  const times = {};
  for (const clock of ["cpu", "wall"]) {
    times[`total ${clock}`] = end[clock] - begin[clock];
    phases.forEach((phase, k) => {
      const next = phases[k + 1] ? started[phases[k + 1]] : end;
      times[`${phase} ${clock}`] = next[clock] - started[phase][clock];
    });
  }
  runs.push(times);
}
const median = (key) => {
  const sorted = runs.map((run) => run[key]).sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
console.log(`${basename(file)}: ${megabytes.toFixed(2)} MB, median of ${runs.length} runs`);
console.log(`  ${"phase".padEnd(9)} ${"CPU ms".padStart(9)} ${"wall ms".padStart(9)}`);
for (const phase of [...phases, "total"]) {
  console.log(`  ${phase.padEnd(9)} ${median(`${phase} cpu`).toFixed(1).padStart(9)} ${median(`${phase} wall`).toFixed(1).padStart(9)}`);
}
console.log(`  reading   ${(megabytes / (median("reading cpu") / 1000)).toFixed(1)} MB/s of CPU time`);
