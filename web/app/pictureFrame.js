// The engine's picture of a JSON document frames the drawing's own bounds,
// which move with the run; drawing the result in the frame of the document
// as read keeps before and after in register under the shared zoom.

const rootTag = /<svg\b[^>]*>/;

// {viewBox, width, height} of the picture's root element, or null.
export function frameOf(svgText) {
  const tag = svgText.slice(0, 4096).match(rootTag)?.[0];
  if (!tag) return null;
  const value = (name) => tag.match(new RegExp(`\\s${name}="([^"]*)"`))?.[1];
  const frame = { viewBox: value("viewBox"), width: value("width"), height: value("height") };
  return frame.viewBox && frame.width && frame.height ? frame : null;
}

// The picture with its root element's frame replaced by `frame`.
export function inFrame(svgText, frame) {
  const head = svgText.slice(0, 4096);
  const tag = head.match(rootTag)?.[0];
  if (!tag || !frameOf(svgText)) return svgText;
  const framed = tag
    .replace(/(\sviewBox=")[^"]*"/, `$1${frame.viewBox}"`)
    .replace(/(\swidth=")[^"]*"/, `$1${frame.width}"`)
    .replace(/(\sheight=")[^"]*"/, `$1${frame.height}"`);
  return svgText.replace(tag, framed);
}
