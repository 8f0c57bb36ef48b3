// Prints the size of each file of the built page (dist/web) raw, gzipped
// (level 9) and brotli-compressed (quality 11), and the totals against the
// page's budget of 2 MB compressed, as a server that compresses would send it.
//   node scripts/web-size.mjs [DIR]
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const root = process.argv[2] ?? "dist/web";
const budget = 2 * 1024 * 1024;

function* files(dir) {
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) yield* files(path);
    else yield path;
  }
}

const rows = [];
for (const path of files(root)) {
  const bytes = readFileSync(path);
  rows.push({
    file: relative(root, path),
    raw: bytes.length,
    gzip: gzipSync(bytes, { level: 9 }).length,
    brotli: brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }).length,
  });
}
if (rows.length === 0) {
  console.error(`web-size: no files in ${root}; build the page first (make web)`);
  process.exit(1);
}
const total = { file: "total", raw: 0, gzip: 0, brotli: 0 };
for (const row of rows) for (const key of ["raw", "gzip", "brotli"]) total[key] += row[key];
const width = Math.max(...rows.map((row) => row.file.length), 5);
const line = (row) =>
  `${row.file.padEnd(width)}  ${String(row.raw).padStart(9)}  ${String(row.gzip).padStart(9)}  ${String(row.brotli).padStart(9)}`;
console.log(`${"file".padEnd(width)}  ${"raw".padStart(9)}  ${"gzip -9".padStart(9)}  ${"brotli 11".padStart(9)}`);
for (const row of rows) console.log(line(row));
console.log(line(total));
const share = (n) => `${((100 * n) / budget).toFixed(1)}%`;
console.log(`budget 2 MB compressed: gzip ${share(total.gzip)}, brotli ${share(total.brotli)} of it`);
