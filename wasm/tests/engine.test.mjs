// The WebAssembly engine under node: describe() and runJob() as the page calls them.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { test } from "node:test";

const require = createRequire(import.meta.url);
const createPelvaroEngine = require(process.env.PELVARO_ENGINE);
const engine = await createPelvaroEngine();

test("describe gives the dialog's fields as the plug-in sets them up", () => {
  const described = JSON.parse(engine.describe());
  assert.equal(described.dialog.title, "Pelvaro");
  const byParam = Object.fromEntries(described.dialog.fields.map((f) => [f.param, f]));
  assert.deepEqual(described.dialog.fields.map((f) => f.param),
                   ["moveRange", "randomFill", "grayMin", "grayMax"]);
  assert.deepEqual(byParam.moveRange, {param: "moveRange", label: "move range", kind: "number",
                                       enabled: true, min: 0, max: 1000, value: 6});
  assert.deepEqual(byParam.randomFill, {param: "randomFill", label: "random fill color",
                                        kind: "checkbox", enabled: true, value: true});
  assert.deepEqual([byParam.grayMin.label, byParam.grayMin.min, byParam.grayMin.max,
                    byParam.grayMin.value], ["gray min.", 0, 100, 5]);
  assert.deepEqual([byParam.grayMax.label, byParam.grayMax.min, byParam.grayMax.max,
                    byParam.grayMax.value], ["gray max.", 0, 100, 95]);
});
