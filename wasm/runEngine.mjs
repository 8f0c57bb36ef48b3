// The engine under node as a command: one runJob() on a file, for the
// same-bits check and for measuring. Prints the report on stderr like the CLI.
//   node --no-experimental-fetch wasm/runEngine.mjs ENGINE_JS IN OUT OPTIONS_JSON
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { basename, resolve } from "node:path";

const [enginePath, input, output, options] = process.argv.slice(2);
if (options === undefined) {
  console.error("usage: runEngine.mjs ENGINE_JS IN OUT OPTIONS_JSON");
  process.exit(2);
}
const require = createRequire(import.meta.url);
const engine = await require(resolve(enginePath))();
const started = process.hrtime.bigint();
const result = JSON.parse(engine.runJob(readFileSync(input, "utf8"), basename(input), options));
const seconds = Number(process.hrtime.bigint() - started) / 1e9;
if (!result.ok) {
  console.error(`runJob: ${result.error}`);
  process.exit(result.exitStatus);
}
writeFileSync(output, result.output);
for (const warning of result.warnings) console.error(warning);
if (result.report.text) process.stderr.write(result.report.text.endsWith("\n") ? result.report.text : `${result.report.text}\n`);
if (process.env.PELVARO_TIME) console.error(`runJob: ${seconds.toFixed(3)} s`);
