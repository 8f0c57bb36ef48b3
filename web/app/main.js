// The page: a document in, the plug-in's dialog as fields, a preview that
// follows every change, and the result to download.
import { EngineClient, Superseded } from "./engineClient.js";
import { DialogFields } from "./dialogFields.js";
import { SyncedViews } from "./syncedViews.js";
import { commandLine } from "./commandLine.js";
import { formatSize, inspect, maxBytes, outputName } from "./documentFile.js";
import { frameOf, inFrame } from "./pictureFrame.js";

const debounceMs = 250;
const phaseNames = { reading: "Reading", joints: "Finding joints", filtering: "Filtering", writing: "Writing" };

const $ = (id) => document.getElementById(id);
const ui = {
  filterName: $("filter-name"), aboutButton: $("about-button"), aboutDialog: $("about-dialog"),
  aboutTitle: $("about-title"), aboutText: $("about-text"), aboutClose: $("about-close"),
  fileInput: $("file-input"), fileName: $("file-name"), sizeLimit: $("size-limit"),
  settings: $("settings"), dialogFieldset: $("dialog-fields"), dialogTitle: $("dialog-title"),
  dialogItems: $("dialog-items"), seed: $("seed"), reroll: $("reroll"), weld: $("weld"),
  tolerance: $("tolerance"), subdivide: $("subdivide"), outFormat: $("out-format"),
  download: $("download"), command: $("command-line"), copyCommand: $("copy-command"),
  beforeView: $("before-view"), afterView: $("after-view"), beforeImage: $("before-image"), afterImage: $("after-image"),
  zoomIn: $("zoom-in"), zoomOut: $("zoom-out"), zoomFit: $("zoom-fit"), zoomLevel: $("zoom-level"),
  busy: $("busy"), busyText: $("busy-text"), progress: $("progress"), status: $("status"), error: $("error"),
  report: $("report"), reportText: $("report-text"), warnings: $("warnings"), dropOverlay: $("drop-overlay"),
};

const state = {
  dialog: null,
  doc: null, // the document the preview shows: {key, name, file, format, formatOption}
  pending: null, // a document just opened, shown once its first run succeeds
  pendingBefore: null, // its "before" picture, when the engine drew one
  frame: null, // the frame of the engine's "before" picture, which the "after" one is drawn in
  result: null, // the last successful result: {output, outFormat, name}
  nextKey: 1,
  timer: 0,
  timerPending: false,
};

const views = new SyncedViews(
  [{ viewport: ui.beforeView, image: ui.beforeImage }, { viewport: ui.afterView, image: ui.afterImage }],
  (scale) => { ui.zoomLevel.value = `${Math.round(scale * 100)}%`; },
);

const engine = new EngineClient({
  onProgress: showProgress,
  onPicture: (which, svg) => { if (which === "before") state.pendingBefore = svg; },
});

function randomSeed() {
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

function setStatus(text) {
  ui.status.textContent = text;
}

function showError(message) {
  setStatus("");
  ui.error.textContent = message;
  ui.error.hidden = false;
}

// A message as a sentence, so another may follow it.
function sentence(text) {
  const trimmed = text.trim();
  return /[.!?]$/.test(trimmed) ? trimmed : `${trimmed}.`;
}

function clearError() {
  ui.error.hidden = true;
  ui.error.textContent = "";
}

// The seed as typed, or null when it is not an unsigned 32-bit integer.
function seedValue() {
  const text = ui.seed.value.trim();
  if (!/^\d+$/.test(text)) return null;
  const seed = Number(text);
  return seed <= 0xffffffff ? seed : null;
}

function numberOr(input, fallback) {
  const value = input.valueAsNumber;
  return Number.isFinite(value) ? value : fallback;
}

// The engine's options from the form, for the document doc.
function runOptions(doc) {
  const subdivide = ui.subdivide.valueAsNumber;
  return {
    seed: seedValue(),
    ...state.dialog.values(),
    weld: ui.weld.checked,
    // Without the weld, joints are counted at the CLI's own tolerance.
    tolerance: ui.weld.checked ? Math.min(1000, Math.max(0, numberOr(ui.tolerance, 0.02))) : undefined,
    // Absent, T-junctions go with the weld as they do with `--weld`.
    subdivide: Number.isFinite(subdivide) && subdivide > 0 ? subdivide : undefined,
    format: doc.formatOption,
    outFormat: ui.outFormat.value || null,
  };
}

function resultFormat(doc, options) {
  return options.outFormat ?? doc.format;
}

function updateCommand() {
  const doc = state.pending ?? state.doc;
  const ready = doc && state.dialog && seedValue() !== null;
  ui.copyCommand.disabled = !ready;
  if (!ready) {
    ui.command.textContent = doc ? "Enter a seed from 0 to 4294967295." : "Choose a document first.";
    return;
  }
  const options = runOptions(doc);
  ui.command.textContent = commandLine(doc.name, outputName(doc.name, resultFormat(doc, options)), options);
}

function syncJointFields() {
  ui.tolerance.disabled = !ui.weld.checked;
}

function setBusy(busy) {
  // "waiting": a change is due to run once typing pauses.
  document.body.dataset.state = busy ? "busy" : state.timerPending ? "waiting" : "idle";
  ui.busy.hidden = !busy;
  if (busy) showProgress("reading", -1);
}

function showProgress(phase, fraction) {
  const name = phaseNames[phase] ?? phase;
  if (fraction >= 0) {
    ui.progress.value = fraction;
    ui.busyText.textContent = `${name}… ${Math.round(fraction * 100)}%`;
  } else {
    ui.progress.removeAttribute("value");
    ui.busyText.textContent = `${name}…`;
  }
}

function showImage(image, svgText, label) {
  const old = image.src;
  image.src = URL.createObjectURL(svgText instanceof Blob ? svgText : new Blob([svgText], { type: "image/svg+xml" }));
  image.alt = label;
  image.hidden = false;
  if (old.startsWith("blob:")) URL.revokeObjectURL(old);
}

function showReport(result) {
  // The CLI's lines without the CLI's own name in front.
  const text = (result.report?.text ?? "").trim().replace(/^pelvaro run: /gm, "");
  ui.reportText.textContent = text || "The run finished.";
  ui.warnings.replaceChildren(...(result.warnings ?? []).map((warning) => {
    const item = document.createElement("li");
    item.textContent = warning;
    return item;
  }));
  // Joints the run opened stand out.
  const report = result.report ?? {};
  const opened = (report.split ?? 0) + (report.tJunctionsOpened ?? 0) + (report.sharedOpened ?? 0);
  ui.report.classList.toggle("attention", opened > 0);
  ui.report.hidden = false;
}

// A change of a field: run again once typing pauses.
function scheduleRun() {
  updateCommand();
  clearTimeout(state.timer);
  state.timerPending = true;
  if (!engine.busy) document.body.dataset.state = "waiting";
  state.timer = setTimeout(runNow, debounceMs);
}

async function runNow() {
  clearTimeout(state.timer);
  state.timerPending = false;
  const doc = state.pending ?? state.doc;
  if (!doc || !state.dialog) {
    if (state.dialog) document.body.dataset.state = "idle";
    return;
  }
  if (seedValue() === null) {
    document.body.dataset.state = "idle";
    showError("The seed is a whole number from 0 to 4294967295. Type one or press Re-roll.");
    return;
  }
  const options = runOptions(doc);
  const opening = doc === state.pending;
  updateCommand();
  setBusy(true);
  const started = performance.now();
  let outcome;
  try {
    outcome = await engine.run(doc, options, { before: opening && doc.format !== "svg" });
  } catch (error) {
    if (error instanceof Superseded) return;
    setBusy(false);
    showError(error.message);
    if (opening) state.pending = null;
    updateCommand();
    return;
  }
  setBusy(false);
  const { result, picture } = outcome;
  if (!result.ok) {
    showError(opening && state.doc ? `${sentence(result.error)} The document shown before stays open.` : result.error);
    if (opening) {
      state.pending = null;
      updateCommand();
    }
    return;
  }
  clearError();
  if (opening) {
    state.doc = doc;
    state.pending = null;
    views.reset();
    showImage(ui.beforeImage, doc.format === "svg" ? new Blob([doc.file], { type: "image/svg+xml" })
      : state.pendingBefore, `${doc.name} as read`);
    state.frame = doc.format === "svg" ? null : frameOf(state.pendingBefore);
    state.pendingBefore = null;
    const size = document.createElement("small");
    size.textContent = formatSize(doc.file.size);
    ui.fileName.replaceChildren(doc.name, " ", size);
    ui.fileName.hidden = false;
  }
  state.result = { output: result.output, outFormat: result.outFormat, name: outputName(doc.name, result.outFormat) };
  if (picture) {
    // A picture the engine drew of a JSON document; an SVG result is the document itself.
    const drawn = state.frame && doc.format !== "svg" ? inFrame(picture, state.frame) : picture;
    showImage(ui.afterImage, drawn, `${doc.name} after the filter`);
  }
  showReport(result);
  ui.download.disabled = false;
  ui.download.textContent = `Download ${state.result.name}`;
  const seconds = ((performance.now() - started) / 1000).toFixed(2);
  setStatus(`Done in ${seconds} s with seed ${result.seed}.`);
}

async function openFile(file) {
  const checked = await inspect(file);
  if (checked.error) {
    showError(state.doc ? `${sentence(checked.error)} The document shown before stays open.` : checked.error);
    return;
  }
  clearError();
  state.pending = { key: state.nextKey++, name: file.name, file, format: checked.format,
    formatOption: checked.formatOption };
  state.pendingBefore = null;
  setStatus(`Opening ${file.name} (${formatSize(file.size)})…`);
  runNow();
}

function download() {
  if (!state.result) return;
  const type = state.result.outFormat === "svg" ? "image/svg+xml" : "application/json";
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([state.result.output], { type }));
  link.download = state.result.name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function reroll() {
  ui.seed.value = String(randomSeed());
  updateCommand();
  runNow();
}

function listen() {
  ui.fileInput.addEventListener("change", () => {
    if (ui.fileInput.files.length) openFile(ui.fileInput.files[0]);
    ui.fileInput.value = "";
  });
  const hasFiles = (event) => Array.from(event.dataTransfer?.types ?? []).includes("Files");
  window.addEventListener("dragover", (event) => {
    if (!hasFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
    ui.dropOverlay.hidden = false;
  });
  window.addEventListener("dragleave", (event) => {
    if (event.relatedTarget === null) ui.dropOverlay.hidden = true;
  });
  window.addEventListener("drop", (event) => {
    if (!hasFiles(event)) return;
    event.preventDefault();
    ui.dropOverlay.hidden = true;
    if (event.dataTransfer.files.length) openFile(event.dataTransfer.files[0]);
  });

  ui.settings.addEventListener("submit", (event) => event.preventDefault());
  ui.seed.addEventListener("input", scheduleRun);
  ui.reroll.addEventListener("click", reroll);
  ui.weld.addEventListener("change", () => { syncJointFields(); scheduleRun(); });
  for (const input of [ui.tolerance, ui.subdivide]) input.addEventListener("input", scheduleRun);
  ui.outFormat.addEventListener("change", runNow);
  ui.download.addEventListener("click", download);
  ui.copyCommand.addEventListener("click", async () => {
    try {
      await navigator.clipboard.writeText(ui.command.textContent);
      setStatus("The command line is on the clipboard.");
    } catch {
      getSelection().selectAllChildren(ui.command);
      setStatus("Press Ctrl+C to copy the selected command line.");
    }
  });
  for (const image of [ui.beforeImage, ui.afterImage]) {
    image.addEventListener("error", () => {
      if (image.src) setStatus(`The browser could not draw ${image.alt}; the result can still be downloaded.`);
    });
  }
  ui.zoomIn.addEventListener("click", () => views.zoom(1.25));
  ui.zoomOut.addEventListener("click", () => views.zoom(0.8));
  ui.zoomFit.addEventListener("click", () => views.fit());
  ui.aboutButton.addEventListener("click", () => ui.aboutDialog.showModal());
  ui.aboutClose.addEventListener("click", () => ui.aboutDialog.close());
  // R re-rolls the seed, unless a field takes the key.
  document.addEventListener("keydown", (event) => {
    const typing = event.target.closest?.("input, select, textarea");
    if (!typing && event.key.toLowerCase() === "r" && !event.ctrlKey && !event.metaKey && !event.altKey) reroll();
  });
}

async function start() {
  ui.sizeLimit.textContent = `Up to ${formatSize(maxBytes)}. The file stays on this computer.`;
  ui.seed.value = String(randomSeed());
  syncJointFields();
  listen();
  document.body.dataset.state = "starting";
  let description;
  try {
    description = await engine.describe();
  } catch (error) {
    document.body.dataset.state = "error";
    ui.filterName.textContent = "The plug-in is not available";
    showError(`${error.message}. Rebuild the page with make web and reload.`);
    return;
  }
  const { about, filter, dialog } = description;
  ui.filterName.textContent = `${filter.category} › ${filter.title}`;
  ui.aboutTitle.textContent = about.title;
  ui.aboutText.textContent = about.text;
  ui.aboutButton.disabled = false;
  ui.dialogTitle.textContent = dialog.title;
  state.dialog = new DialogFields(ui.dialogItems, dialog.fields, scheduleRun);
  ui.dialogFieldset.disabled = false;
  document.body.dataset.state = "idle";
  updateCommand();
  if (state.pending) runNow();
}

start();
