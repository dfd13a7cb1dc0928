// Screenshots of the page with a volume open and its TEXT file shown, at desktop and phone width,
// light and dark, for packaging/screenshots/.
// Usage: node screenshots.mjs --site DIR --fixtures WEB_FIXTURES --out DIR
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, serve } from "./browser.mjs";

const option = (name) => process.argv[process.argv.indexOf("--" + name) + 1];
const images = mkdtempSync(join(tmpdir(), "trovik-shots-"));
execFileSync(option("fixtures"), [images]);
const server = await serve(option("site"));
const chromium = await launch();
try {
  for (const [name, width, height, scheme] of [
    ["web-desktop.png", 1280, 900, "light"],
    ["web-phone.png", 320, 640, "dark"],
  ]) {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: 1 });
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
    await page.goto(server.url);
    await page.evaluate(() => window.trovikReady);
    await (await page.$("#pick")).uploadFile(join(images, "work.dsk"));
    await page.waitForSelector("#files tbody tr");
    await page.click("#files tbody tr:first-child button");
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: join(option("out"), name), fullPage: true });
    await page.close();
  }
} finally {
  await chromium.close();
  server.close();
  rmSync(images, { recursive: true, force: true });
}
