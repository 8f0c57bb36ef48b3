// Headless Chromium from the system (/usr/bin/chromium), driven by
// playwright-core, which never downloads a browser of its own.
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";

const { chromium } = await import("playwright-core").catch((error) => {
  throw new Error(`playwright-core is not installed (${error.code}): run scripts/bootstrap.sh web, ` +
    "which installs tests/web/node_modules with npm ci");
});

export const chromiumPath = process.env.PELVARO_CHROMIUM ?? "/usr/bin/chromium";

// Resolves to {context, close()}: a fresh, empty profile each time.
export async function launch({ downloadsPath } = {}) {
  const profile = await mkdtemp(path.join(os.tmpdir(), "pelvaro-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    chromiumSandbox: false,
    acceptDownloads: true,
    downloadsPath,
    viewport: { width: 1440, height: 900 },
    args: [
      "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
    ],
  });
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
