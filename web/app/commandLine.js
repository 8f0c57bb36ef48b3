// The `pelvaro run` command line that writes the same bytes as the page's
// result: every value spelled out, so it does not lean on defaults.

// A word as a POSIX shell reads it back unchanged.
export function shellWord(word) {
  return /^[\w@%+=:,./-]+$/.test(word) ? word : `'${word.replaceAll("'", "'\\''")}'`;
}

// options: the engine's run options (see ENGINE_API.md).
export function commandWords(inputName, outputName, options) {
  const words = ["pelvaro", "run", inputName, "-o", outputName];
  if (options.format) words.push("--format", options.format);
  words.push("--seed", String(options.seed));
  words.push("--range", String(options.moveRange));
  words.push("--gray-min", String(options.grayMin), "--gray-max", String(options.grayMax));
  words.push(options.randomFill ? "--fill" : "--no-fill");
  // --weld joins T-junctions too.
  if (options.weld) words.push("--weld", String(options.tolerance));
  if (options.subdivide !== undefined) words.push("--subdivide", String(options.subdivide));
  return words;
}

export function commandLine(inputName, outputName, options) {
  return commandWords(inputName, outputName, options).map(shellWord).join(" ");
}
