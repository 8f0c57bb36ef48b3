// The page in headless Chromium, against the native CLI: a document dropped,
// a field changed, the seed re-rolled, the result downloaded and compared
// byte for byte with what `pelvaro run` writes from the command line the page
// shows. Also: refused files, a 10 MB document, requests and console errors.
//
// Environment: PELVARO_WEB_DIST (the built page), PELVARO_CLI (the native
// pelvaro), PELVARO_FIXTURES (tests/fixtures), PELVARO_MAPS (public maps,
// optional), PELVARO_MOSAIC_TOOL (pelvaro_run_bench, writes a large mosaic),
// PELVARO_ARTIFACTS (screenshots and downloads land here).
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdir, readFile, stat } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import { launch } from "./browser.mjs";
import { serve } from "./staticServer.mjs";

const run = promisify(execFile);

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run this test through ctest (tests/web/CMakeLists.txt)`);
  return value;
}

const dist = required("PELVARO_WEB_DIST");
const cli = required("PELVARO_CLI");
const fixtures = required("PELVARO_FIXTURES");
const maps = process.env.PELVARO_MAPS ?? "";
const mosaicTool = required("PELVARO_MOSAIC_TOOL");
const artifacts = required("PELVARO_ARTIFACTS");

const page = {};
const seen = { errors: [], foreign: [] };
let server;
let browser;

before(async () => {
  for (const file of ["index.html", "pelvaro-engine.js", "pelvaro-engine.wasm"]) {
    if (!existsSync(path.join(dist, file))) {
      throw new Error(`${path.join(dist, file)} is missing: build the page first with make web`);
    }
  }
  await mkdir(artifacts, { recursive: true });
  server = await serve(dist);
  browser = await launch({ downloadsPath: artifacts });
  const tab = await browser.context.newPage();
  tab.on("console", (message) => {
    if (message.type() === "error") seen.errors.push(`console: ${message.text()}`);
  });
  tab.on("pageerror", (error) => seen.errors.push(`page: ${error.message}`));
  browser.context.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(`${server.origin}/`) && !/^(blob|data):/.test(url)) seen.foreign.push(url);
  });
  await tab.goto(`${server.origin}/index.html`);
  await tab.waitForSelector("body[data-state=idle]", { timeout: 60000 });
  page.tab = tab;
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Drops a file on the page as a user would: bytes from this process, or a
// file of `size` zero bytes made in the page.
async function drop(name, { bytes, size }) {
  const dataTransfer = await page.tab.evaluateHandle(({ name, base64, size }) => {
    const content = base64 !== null ? Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)) : new Uint8Array(size);
    const transfer = new DataTransfer();
    transfer.items.add(new File([content], name));
    return transfer;
  }, { name, base64: bytes ? bytes.toString("base64") : null, size: size ?? 0 });
  await page.tab.dispatchEvent("#dropzone", "dragover", { dataTransfer });
  await page.tab.dispatchEvent("#dropzone", "drop", { dataTransfer });
}

function afterSource() {
  return page.tab.$eval("#after-image", (image) => image.src);
}

// Waits until the run started by `action` has ended: with a new result, or an
// error shown. Resolves to {error} (null when it went well) and its time.
async function runOf(action) {
  const previous = await afterSource();
  await page.tab.evaluate(() => {
    document.getElementById("error").hidden = true;
  });
  const started = Date.now();
  await action();
  const handle = await page.tab.waitForFunction((previous) => {
    const error = document.getElementById("error");
    if (!error.hidden) return { error: error.textContent };
    const image = document.getElementById("after-image");
    const done = document.body.dataset.state === "idle" && image.src !== previous && image.complete;
    return done ? { error: null } : false;
  }, previous, { timeout: 120000, polling: 50 });
  return { ...(await handle.jsonValue()), seconds: (Date.now() - started) / 1000 };
}

// The words of the page's command line, read back as a POSIX shell would.
function shellWords(line) {
  const words = [];
  for (const match of line.matchAll(/'((?:[^']|'\\'')*)'|(\S+)/g)) {
    words.push(match[1] !== undefined ? match[1].replaceAll("'\\''", "'") : match[2]);
  }
  return words;
}

// The page's download, and what the native CLI writes from the command line
// the page shows, with the document at `input`.
async function downloadAndCli(input, dropped, label) {
  const [download] = await Promise.all([page.tab.waitForEvent("download"), page.tab.click("#download")]);
  const downloaded = await readFile(await download.path());
  const words = shellWords(await page.tab.textContent("#command-line"));
  assert.deepEqual(words.slice(0, 2), ["pelvaro", "run"]);
  assert.equal(words[2], dropped, "the command line names the dropped file");
  const outputIndex = words.indexOf("-o") + 1;
  assert.equal(download.suggestedFilename(), words[outputIndex], "the download is saved under the name the command writes");
  const saved = words[outputIndex];
  const native = path.join(artifacts, `cli-${label}${path.extname(saved)}`);
  words[2] = input;
  words[outputIndex] = native;
  await run(cli, words.slice(1), { maxBuffer: 1 << 26 });
  return { downloaded, native: await readFile(native), command: Object.assign(words, { saved }) };
}

const documents = [
  { label: "json", file: () => path.join(fixtures, "small-mosaic.json"), output: "small-mosaic-pelvaro.json" },
  // Dropped under a name the command line must quote.
  { label: "svg", file: () => path.join(fixtures, "svg", "mosaic.svg"), dropAs: "tile mosaic's.svg",
    output: "tile mosaic's-pelvaro.svg" },
  { label: "usa", file: () => path.join(maps, "usa.svg"), output: "usa-pelvaro.svg", optional: true },
];

test("a dropped document follows every change and downloads what the CLI writes", async (t) => {
  for (const doc of documents) {
    await t.test(doc.label, async (t) => {
      const file = doc.file();
      if (doc.optional && (!maps || !existsSync(file))) {
        t.skip(`${file} is absent: the public maps are test data outside the tree (PELVARO_MAPS)`);
        return;
      }
      const name = doc.dropAs ?? path.basename(file);
      const opened = await runOf(async () => drop(name, { bytes: await readFile(file) }));
      assert.equal(opened.error, null);
      t.diagnostic(`${name}: dropped to preview in ${opened.seconds.toFixed(2)} s`);
      assert.equal(await page.tab.$eval("#before-image", (image) => image.hidden), false);

      const ranged = await runOf(() => page.tab.fill("#field-moveRange", "3"));
      assert.equal(ranged.error, null);
      const subdivided = await runOf(() => page.tab.fill("#subdivide", "5"));
      assert.equal(subdivided.error, null);
      const seed = await page.tab.inputValue("#seed");
      const rerolled = await runOf(() => page.tab.click("#reroll"));
      assert.equal(rerolled.error, null);
      assert.notEqual(await page.tab.inputValue("#seed"), seed, "re-roll gives a new seed");
      t.diagnostic(`${name}: re-run after a change in ${rerolled.seconds.toFixed(2)} s`);

      const { downloaded, native, command } = await downloadAndCli(file, name, doc.label);
      assert.equal(command.saved, doc.output);
      assert.equal(command[command.indexOf("--range") + 1], "3");
      assert.equal(command[command.indexOf("--subdivide") + 1], "5");
      assert.ok(downloaded.equals(native),
        `the page's ${command.saved} (${downloaded.length} bytes) differs from pelvaro ${command.slice(1).join(" ")} ` +
        `(${native.length} bytes)`);
      assert.match(await page.tab.textContent("#report-text"), /joints/);
      await page.tab.screenshot({ path: path.join(artifacts, `page-${doc.label}.png`) });
    });
  }
});

test("the dialog's fields, limits and defaults are the plug-in's", async () => {
  const fields = await page.tab.$$eval("#dialog-items input", (inputs) => inputs.map((input) => ({
    param: input.name, label: input.labels[0].textContent.trim(), type: input.type,
    min: input.min, max: input.max, value: input.type === "checkbox" ? input.checked : input.value,
  })));
  // moveRange was set to 3 above; the others keep the plug-in's defaults.
  assert.deepEqual(fields, [
    { param: "moveRange", label: "move range (pt)", type: "number", min: "0", max: "1000", value: "3" },
    { param: "randomFill", label: "random fill color", type: "checkbox", min: "", max: "", value: true },
    { param: "grayMin", label: "gray min. (%)", type: "number", min: "0", max: "100", value: "5" },
    { param: "grayMax", label: "gray max. (%)", type: "number", min: "0", max: "100", value: "95" },
  ]);
  // A value past a limit is clamped when committed, as the dialog's field does.
  await page.tab.fill("#field-grayMax", "250");
  await page.tab.press("#field-grayMax", "Tab");
  assert.equal(await page.tab.inputValue("#field-grayMax"), "100");
  assert.match(await page.tab.textContent("#command-line"), /--gray-max 100 /);
  // The grays are for random fill only.
  await page.tab.uncheck("#field-randomFill");
  assert.equal(await page.tab.isDisabled("#field-grayMin"), true);
  assert.match(await page.tab.textContent("#command-line"), /--no-fill/);
  await page.tab.check("#field-randomFill");
  assert.equal(await page.tab.isDisabled("#field-grayMin"), false);
});

test("the keyboard zooms, pans and re-rolls", async () => {
  await page.tab.waitForSelector("body[data-state=idle]");
  await page.tab.focus("#after-view");
  const zoom = await page.tab.textContent("#zoom-level");
  await page.tab.keyboard.press("+");
  assert.notEqual(await page.tab.textContent("#zoom-level"), zoom);
  const placed = () => page.tab.$eval("#before-image", (image) => image.style.transform);
  const before = await placed();
  await page.tab.keyboard.press("ArrowLeft");
  assert.notEqual(await placed(), before, "an arrow key pans the other view too");
  await page.tab.keyboard.press("0");
  const seed = await page.tab.inputValue("#seed");
  const rerolled = await runOf(() => page.tab.keyboard.press("r"));
  assert.equal(rerolled.error, null);
  assert.notEqual(await page.tab.inputValue("#seed"), seed);
});

test("a refused or broken document leaves the result shown before", async (t) => {
  const cases = [
    { name: "photo.png", bytes: Buffer.from("\x89PNG\r\n\x1a\n....", "latin1"), error: /"photo\.png" is neither SVG nor JSON/ },
    { name: "huge.svg", size: 65 * 1024 * 1024, error: /"huge\.svg" is 65\.0 MB; the page takes files up to 64\.0 MB/ },
    { name: "broken.svg", bytes: Buffer.from('<svg xmlns="http://www.w3.org/2000/svg">\n  <path d="M 0 0 L 10 10">\n</svg>\n'),
      error: /broken\.svg:3:3: malformed XML/ },
    { name: "broken.json", bytes: Buffer.from('{"art": [{"segments": [{"p": [1, ]}]}]}'), error: /broken\.json:1:/ },
  ];
  await page.tab.waitForSelector("body[data-state=idle]");
  for (const c of cases) {
    await t.test(c.name, async () => {
      const shown = await afterSource();
      const download = await page.tab.textContent("#download");
      const outcome = await runOf(() => drop(c.name, c));
      assert.match(outcome.error ?? "", c.error);
      assert.match(outcome.error, /stays open/);
      assert.equal(await afterSource(), shown);
      assert.equal(await page.tab.textContent("#download"), download);
      assert.equal(await page.tab.isDisabled("#download"), false);
    });
  }
  await page.tab.screenshot({ path: path.join(artifacts, "page-refused.png") });
});

test("a 10 MB document keeps the page answering while the worker runs, and a change supersedes its run", async (t) => {
  const mosaic = path.join(artifacts, "mosaic-10mb.json");
  await run(mosaicTool, ["--anchors", "80000", "--mosaic-only", mosaic]);
  const size = (await stat(mosaic)).size;
  assert.ok(size >= 10e6, `the mosaic is ${size} bytes`);
  await runOf(() => page.tab.fill("#subdivide", ""));
  // Frames drawn, and progress shown, while the page says it is busy.
  await page.tab.evaluate(() => {
    const watch = { frames: 0, longestGap: 0, longestGapAfter: 0, progress: [] };
    let last = performance.now();
    const tick = (now) => {
      if (document.body.dataset.state === "busy") {
        watch.frames += 1;
        watch.longestGap = Math.max(watch.longestGap, now - last);
        const progress = document.getElementById("progress");
        if (progress.hasAttribute("value")) watch.progress.push(progress.value);
      } else {
        // Drawing the pictures happens on the page's thread.
        watch.longestGapAfter = Math.max(watch.longestGapAfter, now - last);
      }
      last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    window.pelvaroWatch = watch;
  });
  const zoom = await page.tab.textContent("#zoom-level");
  let answered = null;
  const outcome = await runOf(async () => {
    await page.tab.setInputFiles("#file-input", mosaic);
    await page.tab.waitForSelector("body[data-state=busy]");
    await page.tab.waitForFunction(() => window.pelvaroWatch.progress.some((value) => value > 0));
    // A click while the engine runs: handled at once, before the run ends.
    answered = await page.tab.evaluate(() => {
      document.getElementById("zoom-in").click();
      return { state: document.body.dataset.state, zoom: document.getElementById("zoom-level").textContent };
    });
    // A change while the run goes on: the result is the change's.
    await page.tab.fill("#field-moveRange", "4");
  });
  assert.equal(outcome.error, null);
  assert.equal(answered.state, "busy", "the click was handled while the worker ran");
  assert.notEqual(answered.zoom, zoom, "the click zoomed the views");
  const watch = await page.tab.evaluate(() => window.pelvaroWatch);
  assert.ok(watch.frames > 0, "frames were drawn while the worker ran");
  t.diagnostic(`${(size / 1e6).toFixed(1)} MB mosaic: ${outcome.seconds.toFixed(2)} s to the result (superseded ` +
    `once); while busy ${watch.frames} frames, longest gap between frames ${watch.longestGap.toFixed(0)} ms; ` +
    `longest gap while the pictures were drawn ${watch.longestGapAfter.toFixed(0)} ms`);
  const { downloaded, native, command } = await downloadAndCli(mosaic, path.basename(mosaic), "10mb");
  assert.equal(command[command.indexOf("--range") + 1], "4");
  assert.ok(downloaded.equals(native), `the page's ${command.saved} differs from the CLI's`);
  await page.tab.screenshot({ path: path.join(artifacts, "page-10mb.png") });
});

test("the page made no request outside its origin and logged no error", () => {
  assert.deepEqual(seen.foreign, []);
  assert.deepEqual(seen.errors, []);
});
