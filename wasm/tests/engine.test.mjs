// The WebAssembly engine under node: describe() and runJob() as the page calls them.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { describe, test } from "node:test";

const require = createRequire(import.meta.url);
const createPelvaroEngine = require(process.env.PELVARO_ENGINE);
const engine = await createPelvaroEngine();
const fixtures = process.env.PELVARO_FIXTURES;
const mosaic = readFileSync(join(fixtures, "small-mosaic.json"), "utf8");

function run(text, name, options) {
  return JSON.parse(engine.runJob(text, name, JSON.stringify(options)));
}

function anchors(doc) {
  return doc.art.flatMap((art) => (art.segments ?? []).map((segment) => segment.p));
}

test("describe gives the About box, the filter and the dialog as the plug-in sets them up", () => {
  const described = JSON.parse(engine.describe());
  assert.equal(described.about.title, "About Pelvaro");
  assert.match(described.about.text, /^Pelvaro /);
  assert.deepEqual(described.filter, { category: "tovi plug-ins", title: "Pelvaro" });
  assert.equal(described.dialog.title, "Pelvaro");
  assert.deepEqual(described.dialog.fields, [
    { param: "moveRange", label: "move range", kind: "number", enabled: true, min: 0, max: 1000, value: 6 },
    { param: "randomFill", label: "random fill color", kind: "checkbox", enabled: true, value: true },
    { param: "grayMin", label: "gray min.", kind: "number", enabled: true, min: 0, max: 100, value: 5 },
    { param: "grayMax", label: "gray max.", kind: "number", enabled: true, min: 0, max: 100, value: 95 },
  ]);
});

describe("runJob on the small mosaic", () => {
  const result = run(mosaic, "small-mosaic.json", { seed: 42, moveRange: 8, weld: true });
  const input = JSON.parse(mosaic);

  test("moves every selected anchor by at most half the range and keeps the rest", () => {
    assert.equal(result.ok, true, result.error);
    assert.equal(result.outFormat, "json");
    assert.equal(result.seed, 42);
    const output = JSON.parse(result.output);
    assert.equal(output.art.length, input.art.length);
    const before = anchors(input);
    const after = anchors(output);
    let moved = 0;
    input.art.forEach((art, i) => {
      (art.segments ?? []).forEach((segment, j) => {
        const [x, y] = output.art[i].segments[j].p;
        const distance = Math.hypot(x - segment.p[0], y - segment.p[1]);
        if (art.selected === false) assert.equal(distance, 0);
        assert.ok(distance <= 4 + 1e-4, `anchor ${i}/${j} moved ${distance}`);
        if (distance > 0) moved += 1;
      });
    });
    assert.ok(moved > 0 && before.length === after.length);
  });

  test("reports the joints as text and as numbers, every one kept by the weld", () => {
    assert.match(result.report.text, /^pelvaro run: joints: \d+ between selected paths \(anchors within 0\.02\), .*; \d+ anchors welded, .*; the run kept every one\n$/);
    assert.ok(result.report.joints > 0);
    assert.equal(result.report.split, 0);
    assert.equal(result.report.sharedSegments, 3);
    assert.equal(result.report.welded, true);
    assert.deepEqual(result.warnings, []);
  });

  test("gives the same bytes for the same seed and other bytes for another", () => {
    assert.equal(run(mosaic, "small-mosaic.json", { seed: 42, moveRange: 8, weld: true }).output, result.output);
    assert.notEqual(run(mosaic, "small-mosaic.json", { seed: 43, moveRange: 8, weld: true }).output, result.output);
  });

  test("subdivides long segments before the run when asked", () => {
    const cut = run(mosaic, "small-mosaic.json", { seed: 42, moveRange: 8, weld: true, subdivide: 5 });
    assert.equal(cut.ok, true, cut.error);
    assert.ok(cut.report.subdivided > 0);
    assert.ok(anchors(JSON.parse(cut.output)).length > anchors(input).length);
  });

  test("writes an SVG picture when asked", () => {
    const svg = run(mosaic, "small-mosaic.json", { seed: 42, outFormat: "svg" });
    assert.equal(svg.ok, true, svg.error);
    assert.equal(svg.outFormat, "svg");
    assert.match(svg.output, /<svg[\s>]/);
  });
});

describe("runJob on an SVG drawing", () => {
  const drawing = readFileSync(join(fixtures, "svg", "mosaic.svg"), "utf8");
  const moved = run(drawing, "mosaic.svg", { seed: 9, weld: true });

  test("gives the SVG back with the paths moved and the rest as it was", () => {
    assert.equal(moved.ok, true, moved.error);
    assert.equal(moved.outFormat, "svg");
    assert.notEqual(moved.output, drawing);
    // Every element comes back, in its order, the clone and the text included.
    const ids = (text) => [...text.matchAll(/\sid="([^"]*)"/g)].map((m) => m[1]);
    assert.deepEqual(ids(moved.output), ids(drawing));
    assert.match(moved.output, /<text id="label" x="5" y="205">Mosaic<\/text>/);
  });

  test("names the file, line and column of what it left alone or could not read", () => {
    assert.ok(moved.warnings.length >= 2, "the clone and the text are left alone");
    for (const warning of moved.warnings) assert.match(warning, /^mosaic\.svg:\d+:\d+: /);
    const broken = run("<svg xmlns='http://www.w3.org/2000/svg'>\n  <path d='M 0,0 L 5,5'>\n</svg>", "broken.svg", { seed: 1 });
    assert.equal(broken.ok, false);
    assert.equal(broken.exitStatus, 2);
    assert.match(broken.error, /^broken\.svg:\d+:\d+: /);
  });
});

test("progress goes through the phases in order, fractions within 0..1 or -1", () => {
  const calls = [];
  engine.onProgress = (phase, fraction) => calls.push([phase, fraction]);
  try {
    assert.equal(run(mosaic, "small-mosaic.json", { seed: 1 }).ok, true);
  } finally {
    engine.onProgress = undefined;
  }
  const phases = calls.map(([phase]) => phase).filter((phase, i, all) => phase !== all[i - 1]);
  assert.deepEqual(phases, ["reading", "joints", "filtering", "writing"]);
  for (const [, fraction] of calls) assert.ok(fraction === -1 || (fraction >= 0 && fraction <= 1), fraction);
});

test("bad input and bad options fail with one line and the CLI's exit status", () => {
  const cases = [
    ["a document that is not JSON", '{"art": [', "broken.json", { seed: 1 }, /broken\.json/],
    ["no seed", mosaic, "m.json", {}, /"seed" is required/],
    ["a seed past 32 bits", mosaic, "m.json", { seed: 4294967296 }, /"seed"/],
    ["a gray past 100", mosaic, "m.json", { seed: 1, grayMax: 101 }, /"grayMax" is out of range/],
    ["a negative range", mosaic, "m.json", { seed: 1, moveRange: -1 }, /"moveRange" is out of range/],
    ["an unknown format", mosaic, "m.json", { seed: 1, outFormat: "png" }, /"outFormat" must be/],
    ["a fill flag that is not a boolean", mosaic, "m.json", { seed: 1, randomFill: "yes" }, /"randomFill"/],
    ["T-junctions joined without the weld", mosaic, "m.json", { seed: 1, joinTJunctions: true }, /"joinTJunctions" must equal "weld"/],
    ["a subdivision of length 0", mosaic, "m.json", { seed: 1, subdivide: 0 }, /"subdivide" is out of range/],
  ];
  for (const [what, text, name, options, message] of cases) {
    const result = run(text, name, options);
    assert.equal(result.ok, false, what);
    assert.equal(result.exitStatus, 2, what);
    assert.match(result.error, message, what);
    assert.doesNotMatch(result.error, /\n/, what);
  }
  const notJson = JSON.parse(engine.runJob(mosaic, "m.json", "{seed"));
  assert.equal(notJson.exitStatus, 2);
  assert.match(notJson.error, /^options: not JSON/);
});
