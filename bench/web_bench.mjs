// The page against trovik-cli on the same 140 KB image: opening it and showing its directory in the
// page beside `trovik-cli info` as a whole process, converting it beside `trovik-cli convert`, and
// the page's first paint from a local server. Repetitions run in random interleaving; each ratio is
// taken per pair and printed as min / median / max.
// Usage: node web_bench.mjs --site DIR --cli TROVIK_CLI [--repetitions N]
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, serve } from "../tests/web/browser.mjs";

const option = (name, fallback) =>
  process.argv.includes("--" + name) ? process.argv[process.argv.indexOf("--" + name) + 1] : fallback;
const cli = option("cli");
const repetitions = Number(option("repetitions", "15"));
const folder = mkdtempSync(join(process.env.TMPDIR || tmpdir(), "trovik-web-bench-"));

function trovik(...args) {
  const started = process.hrtime.bigint();
  const run = spawnSync(cli, args);
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  if (run.status !== 0) throw new Error(`trovik-cli ${args.join(" ")}: ${run.stderr}`);
  return ms;
}

// A DOS-order floppy as a user has one: a dozen files of every kind, made by trovik-cli itself.
const image = join(folder, "bench.dsk");
trovik("new", image, "--name", "BENCH", "--date", "1986-12-15");
const hostFiles = [];
for (let i = 0; i < 12; ++i) {
  const name = join(folder, i % 3 === 0 ? `PART${i}.TEXT` : `PART${i}.${i % 3 === 1 ? "CODE" : "DATA"}`);
  writeFileSync(name, i % 3 === 0 ? "PROGRAM P;\n  BEGIN\n  END.\n".repeat(40 + i) : Buffer.alloc(1500 + 300 * i, i));
  hostFiles.push(name);
}
trovik("put", image, ...hostFiles, "--date", "1986-12-15");
const imageBytes = readFileSync(image);

const server = await serve(option("site"));
const chromium = await launch();
const samples = { info: [], open: [], cliConvert: [], convert: [], firstPaint: [], coldOpen: [] };
try {
  const page = await chromium.browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "deny" });
  await page.goto(server.url);
  await page.evaluate(() => window.trovikReady);
  await page.evaluate((b64) => {
    window.benchFile = new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], "bench.dsk");
  }, imageBytes.toString("base64"));

  const steps = {
    info: () => trovik("info", image),
    cliConvert: () => trovik("convert", image, "-o", join(folder, "bench.vol"), "--force"),
    // From the file's bytes to the directory on screen: read, judged, listed, drawn, painted.
    open: () =>
      page.evaluate(async () => {
        const started = performance.now();
        await window.trovikOpen(window.benchFile.name, new Uint8Array(await window.benchFile.arrayBuffer()));
        return performance.now() - started;
      }),
    // The button's whole work: the converted bytes made and handed to the browser as a download.
    convert: () =>
      page.evaluate(() => {
        const started = performance.now();
        document.getElementById("to-block").click();
        return performance.now() - started;
      }),
  };
  const cold = await chromium.browser.newPage();
  for (let r = 0; r < repetitions; ++r) {
    // A page in the background gets no frames: each page is brought to the front for its turn.
    await page.bringToFront();
    for (const name of Object.keys(steps).sort(() => Math.random() - 0.5)) samples[name].push(await steps[name]());
    // A fresh load: first paint, and the directory of the image on screen, both from navigation start.
    await cold.bringToFront();
    await cold.goto(server.url + "?" + r);
    samples.firstPaint.push(
      await cold.evaluate(
        () =>
          new Promise((done) =>
            new PerformanceObserver((list) => {
              const paint = list.getEntriesByName("first-paint")[0];
              if (paint) done(paint.startTime);
            }).observe({ type: "paint", buffered: true }),
          ),
      ),
    );
    samples.coldOpen.push(
      await cold.evaluate(async (b64) => {
        await window.trovikReady;
        await window.trovikOpen("bench.dsk", Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
        return performance.now();
      }, imageBytes.toString("base64")),
    );
  }
} finally {
  await chromium.close();
  server.close();
  rmSync(folder, { recursive: true, force: true });
}

const sorted = (values) => [...values].sort((a, b) => a - b);
const spread = (values) => {
  const s = sorted(values);
  return { min: s[0], median: s[Math.floor(s.length / 2)], max: s[s.length - 1] };
};
const ms = (v) => v.toFixed(2).padStart(8) + " ms";
const line = (label, values) => {
  const { min, median, max } = spread(values);
  console.log(`${label.padEnd(44)} min ${ms(min)}  median ${ms(median)}  max ${ms(max)}`);
};
console.log(`web bench: ${imageBytes.length}-byte DOS-order image, ${repetitions} repetitions interleaved`);
line("trovik-cli info (whole process)", samples.info);
line("page: open and show the directory", samples.open);
line("trovik-cli convert (whole process)", samples.cliConvert);
line("page: convert to block order", samples.convert);
line("page: first paint from a local server", samples.firstPaint);
line("page: load, then open (from navigation)", samples.coldOpen);
const ratio = (label, page, native) => {
  const { min, median, max } = spread(page.map((p, i) => p / native[i]));
  const verdict = median <= 3 ? "within" : "NOT within";
  console.log(
    `ratio ${label.padEnd(38)} min ${min.toFixed(2)}x  median ${median.toFixed(2)}x  max ${max.toFixed(2)}x  (${verdict} the 3x goal)`,
  );
};
ratio("page open / trovik-cli info", samples.open, samples.info);
ratio("page convert / trovik-cli convert", samples.convert, samples.cliConvert);
const paint = spread(samples.firstPaint).median;
console.log(`bench: first paint median ${paint.toFixed(1)} ms (${paint < 250 ? "under" : "NOT under"} the 250 ms goal)`);
