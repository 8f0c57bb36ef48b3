// Looks at the page: serves DIST, opens it, optionally opens FILE, and saves
// a screenshot to OUT.  node screenshot.mjs DIST OUT [FILE]
import { launch } from "./browser.mjs";
import { serve } from "./staticServer.mjs";

const [dist, out, file] = process.argv.slice(2);
const server = await serve(dist);
const browser = await launch();
try {
  const page = await browser.context.newPage();
  page.on("console", (message) => console.log(`console ${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => console.log(`page error: ${error.message}`));
  await page.goto(`${server.origin}/index.html`);
  await page.waitForSelector("body:not([data-state=starting])");
  if (file) {
    await page.setInputFiles("#file-input", file);
    await page.waitForFunction(() => document.body.dataset.state === "idle" &&
      (!document.getElementById("after-image").hidden || !document.getElementById("error").hidden));
  }
  await page.screenshot({ path: out });
  for (const id of ["status", "error"]) console.log(`${id}: ${await page.textContent(`#${id}`)}`);
} finally {
  await browser.close();
  await server.close();
}
