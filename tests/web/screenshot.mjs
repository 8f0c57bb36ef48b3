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
    await page.waitForSelector("#after-image:not([hidden])");
    await page.waitForSelector("body[data-state=idle]");
  }
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  await server.close();
}
