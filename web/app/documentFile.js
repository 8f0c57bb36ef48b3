// What a chosen file is: SVG or JSON, within the size the page takes, and
// the name its result is saved under.

export const maxBytes = 64 * 1024 * 1024;

const formatsByExtension = { svg: "svg", json: "json" };

export function extensionOf(name) {
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : "";
}

export function formatSize(bytes) {
  if (bytes < 1024) return `${bytes} bytes`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

// The format the first characters tell: "<" starts SVG, "{" JSON.
function sniff(head) {
  const text = head.replace(/^\uFEFF/, "").trimStart();
  if (text.startsWith("<")) return "svg";
  if (text.startsWith("{")) return "json";
  return null;
}

// {format, formatOption} for a file the page can run, or {error}. formatOption
// is what the engine and the command line need to be told (null when the
// extension tells).
export async function inspect(file) {
  if (file.size > maxBytes) {
    return {
      error: `"${file.name}" is ${formatSize(file.size)}; the page takes files up to ${formatSize(maxBytes)}. ` +
        "Run the pelvaro command-line tool on larger files.",
    };
  }
  const byExtension = formatsByExtension[extensionOf(file.name)];
  if (byExtension) return { format: byExtension, formatOption: null };
  const head = await file.slice(0, 1024).text();
  const sniffed = sniff(head);
  if (sniffed) return { format: sniffed, formatOption: sniffed };
  const extension = extensionOf(file.name);
  return {
    error: `"${file.name}" is neither SVG nor JSON: ` +
      (extension ? `its name ends in .${extension} and ` : "") +
      "its text starts with neither \"<\" nor \"{\". Choose an .svg or .json document.",
  };
}

// map.svg -> map-pelvaro.svg; the extension is the result's format.
export function outputName(inputName, outFormat) {
  const extension = extensionOf(inputName);
  const base = extension ? inputName.slice(0, -(extension.length + 1)) : inputName;
  return `${base || "document"}-pelvaro.${outFormat}`;
}
