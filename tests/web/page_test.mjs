// The page in a real browser: images built by the test fixtures are picked or dropped, and what the
// page shows and downloads is held against what trovik-cli says and writes for the same image.
// Usage: node page_test.mjs --site DIR --cli TROVIK_CLI --fixtures WEB_FIXTURES
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, serve } from "./browser.mjs";

const option = (name) => process.argv[process.argv.indexOf("--" + name) + 1];
const cli = option("cli");
const work = mkdtempSync(join(tmpdir(), "trovik-web-test-"));
const image = (name) => join(work, name);
let server, chromium;

before(async () => {
  execFileSync(option("fixtures"), [work]);
  server = await serve(option("site"));
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

function trovik(...args) {
  const run = spawnSync(cli, args, { maxBuffer: 64 << 20 });
  return { code: run.status, out: run.stdout, text: run.stdout.toString("latin1"), err: run.stderr.toString() };
}

// A fresh page that keeps every exception and console error it meets, and saves its downloads
// into a folder of its own.
async function openPage() {
  const page = await chromium.browser.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push("exception: " + error.message));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push("console: " + message.text());
  });
  const downloads = mkdtempSync(join(work, "downloads-"));
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads, eventsEnabled: true });
  const finished = [];
  let waiting = null;
  cdp.on("Browser.downloadProgress", (event) => {
    if (event.state !== "completed") return;
    finished.push(event.guid);
    waiting?.();
  });
  await page.goto(server.url);
  await page.evaluate(() => window.trovikReady);
  return {
    page,
    problems,
    // Clicks and returns the bytes of the download that follows, with its name.
    async download(selector) {
      const before = finished.length;
      const done = new Promise((resolve) => (waiting = () => finished.length > before && resolve()));
      await page.click(selector);
      await done;
      const names = readdirSync(downloads);
      const name = names.find((n) => !n.endsWith(".crdownload"));
      const bytes = readFileSync(join(downloads, name));
      rmSync(join(downloads, name));
      return { name, bytes };
    },
  };
}

const shownCount = (page) => page.evaluate(() => Number(document.body.dataset.shown || 0));

async function pick(page, name) {
  const count = await shownCount(page);
  await (await page.$("#pick")).uploadFile(image(name));
  await page.waitForFunction((n) => Number(document.body.dataset.shown || 0) > n, {}, count);
}

// Drops host files, given as name and bytes, on an element as a user's drag would.
async function drop(page, selector, files) {
  await page.evaluate(
    (selector, files) => {
      const data = new DataTransfer();
      for (const [name, base64] of files) {
        data.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
      }
      const target = document.querySelector(selector);
      for (const type of ["dragenter", "dragover", "drop"]) {
        target.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
      }
    },
    selector,
    files.map(([name, bytes]) => [name, Buffer.from(bytes).toString("base64")]),
  );
}

const text = (page, selector) => page.$eval(selector, (e) => e.textContent);
const directoryRows = (page) =>
  page.$$eval("#files tbody tr", (rows) => rows.map((r) => Array.from(r.cells, (c) => c.textContent)));

describe("the page reads an image as trovik-cli does", () => {
  test("order and evidence of every layout", async () => {
    const { page, problems } = await openPage();
    for (const [name, order, format] of [
      ["work.dsk", "DOS order", "raw"],
      ["work.vol", "block order", "raw"],
      ["work.2mg", "DOS order", "2IMG"],
      ["big.po", "block order", "raw"],
    ]) {
      await pick(page, name);
      const info = JSON.parse(trovik("info", "--json", image(name)).text);
      assert.equal(await text(page, "#image-order"), order, name);
      assert.equal(await text(page, "#image-evidence"), info.evidence, name);
      assert.match(await text(page, "#image-file"), new RegExp(`\\(${format}, ${info.image_blocks} blocks\\)`));
      assert.equal(await text(page, "#volume-name"), info.volume, name);
      assert.equal(await text(page, "#volume-free"), `${info.free_blocks} blocks`, name);
      assert.equal(await text(page, "#volume-size"), `${info.blocks} blocks, ${info.file_count} files`, name);
    }
    assert.deepEqual(problems, []);
  });

  test("directory, a TEXT file's lines and a block's rows", async () => {
    const { page, problems } = await openPage();
    await pick(page, "work.dsk");
    const ls = JSON.parse(trovik("ls", "--json", image("work.dsk")).text);
    assert.equal(await text(page, "#volume-date"), ls.date);
    assert.deepEqual(
      await directoryRows(page),
      ls.entries.map((e) => [e.name, e.kind, String(e.blocks), String(e.bytes), e.date, ""]),
    );
    await page.click("#files tbody tr:first-child button");
    assert.equal(await text(page, "#file-view"), trovik("cat", image("work.dsk"), "HELLO.TEXT").text);
    await page.click("#show-hex");
    assert.match(await text(page, "#file-view"), /^00000000  00 00 00 00/);

    // The stepper's arrow keys, from block 0 to the directory's first block.
    await page.focus("#block-rows");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    assert.equal(await text(page, "#block-rows") + "\n", trovik("block", image("work.dsk"), "2").text);
    assert.equal(await text(page, "#block-hex") + "\n", trovik("block", "--hex", image("work.dsk"), "2").text);
    await page.keyboard.press("ArrowLeft");
    assert.equal(await page.$eval("#block-number", (e) => e.value), "1");
    assert.deepEqual(problems, []);
  });

  test("a file downloads as host text or as its bytes", async () => {
    const { page, download } = await openPage();
    await pick(page, "work.dsk");
    await page.click("#files tbody tr:first-child button");
    const decoded = await download("#download-file");
    assert.equal(decoded.name, "HELLO.TEXT.txt");
    assert.deepEqual(decoded.bytes, trovik("cat", image("work.dsk"), "HELLO.TEXT").out);
    const raw = await download("#download-raw");
    const got = mkdtempSync(join(work, "get-"));
    trovik("get", "--raw", "-d", got, image("work.dsk"), "HELLO.TEXT");
    assert.equal(raw.name, "HELLO.TEXT");
    assert.deepEqual(raw.bytes, readFileSync(join(got, "HELLO.TEXT")));
  });
});

describe("conversion downloads what trovik-cli convert writes", () => {
  for (const [name, button, args, output] of [
    ["work.dsk", "#to-block", [], "work.vol"],
    ["work.vol", "#to-dos", ["--to", "dos"], "work.dsk"],
    ["work.2mg", "#to-block", [], "work.vol"],
  ]) {
    test(`${name} by ${button}`, async () => {
      const { page, download } = await openPage();
      await pick(page, name);
      const converted = await download(button);
      const expected = join(mkdtempSync(join(work, "convert-")), output);
      assert.equal(trovik("convert", ...args, "-o", expected, image(name)).code, 0);
      assert.equal(converted.name, output);
      assert.deepEqual(converted.bytes, readFileSync(expected));
    });
  }

  test("an image already in that order is refused, unless insisted on", async () => {
    const { page, download, problems } = await openPage();
    await pick(page, "work.vol");
    await page.click("#to-block");
    assert.match(await text(page, "#message"), /^Already in block order \(p-System directory in block order/);
    assert.equal(trovik("convert", "-o", join(work, "refused.vol"), image("work.vol")).code, 4);
    await page.click("#insist");
    const insisted = await download("#to-block");
    const expected = join(mkdtempSync(join(work, "convert-")), "work.vol");
    assert.equal(trovik("convert", "--from", "dos", "-o", expected, image("work.vol")).code, 0);
    assert.deepEqual(insisted.bytes, readFileSync(expected));
    assert.deepEqual(problems, []);
  });
});

describe("putting host files", () => {
  // The names and kinds are trovik-cli put's, by the library's one put path (tests/cli/put_paths_test).
  test("the changed image reads back with trovik-cli, in the order it came in", async () => {
    const { page, download, problems } = await openPage();
    await pick(page, "work.dsk");
    const notes = "FIRST LINE\n    INDENTED\r\nLAST\n";
    const shown = await shownCount(page);
    await drop(page, "#directory", [["notes.txt", Buffer.from(notes)], ["blob.bin", Buffer.alloc(700, 7)]]);
    await page.waitForFunction((n) => Number(document.body.dataset.shown) > n, {}, shown);
    const names = (await directoryRows(page)).map((row) => row[0]);
    assert.deepEqual(names, ["HELLO.TEXT", "HELLO.CODE", "SCORES", "NOTES.TEXT", "BLOB.BIN"]);
    assert.match(await text(page, "#put-report"), /^notes\.txt → NOTES\.TEXT \(text\)blob\.bin → BLOB\.BIN \(data\)$/);
    const changed = await download("#download-changed");
    assert.equal(changed.name, "work.dsk");
    const path = join(work, "changed.dsk");
    writeFileSync(path, changed.bytes);
    assert.equal(trovik("check", path).code, 0, trovik("check", path).text);
    assert.equal(JSON.parse(trovik("info", "--json", path).text).order, "dos");
    assert.equal(trovik("cat", path, "NOTES.TEXT").text, "FIRST LINE\n    INDENTED\nLAST\n");
    assert.deepEqual(trovik("cat", path, "BLOB.BIN").out, Buffer.alloc(700, 7));
    assert.equal(trovik("cat", path, "HELLO.TEXT").text, trovik("cat", image("work.dsk"), "HELLO.TEXT").text);
    assert.deepEqual(problems, []);
  });

  test("a file that cannot go on changes nothing, and says why", async () => {
    const { page, problems } = await openPage();
    await pick(page, "work.dsk");
    await drop(page, "#directory", [["bad:name", Buffer.from("x")], ["HELLO.TEXT", Buffer.from("again\n")]]);
    await page.waitForSelector("#put-report:not([hidden])");
    const report = await text(page, "#put-report");
    assert.match(report, /bad:name: .*not put/);
    // In the page's own words: it has a box to tick where the command line has an option.
    assert.match(report, /HELLO\.TEXT: HELLO\.TEXT is already on the volume \(tick “replace files of the same name”/);
    assert.equal(await page.$eval("#download-changed", (e) => e.hidden), true);
    assert.equal((await directoryRows(page)).length, 3);
    // What was said of a put is said of that image only.
    await pick(page, "work.vol");
    assert.equal(await page.$eval("#put-report", (e) => e.hidden), true);
    assert.equal(await text(page, "#put-report"), "");
    assert.deepEqual(problems, []);
  });

  test("an entry past the file count is a note: shown as one, and no reason to refuse a change", async () => {
    const { page, problems } = await openPage();
    await pick(page, "removed.dsk");
    const [note] = JSON.parse(trovik("check", "--json", image("removed.dsk")).text).problems;
    assert.match(note.message, /^note: /);
    assert.equal(await text(page, "#problems"), "The directory has 1 note." + "entry 3 SCORES: " + note.message);
    assert.equal(await page.$eval("#problems", (e) => e.classList.contains("notes")), true);
    assert.deepEqual((await directoryRows(page)).map((row) => row[5]), ["", "", ""]);
    await drop(page, "#directory", [["more.text", Buffer.from("x\n")]]);
    await page.waitForSelector("#put-report:not([hidden])");
    // The count grows into the slot that held SCORES, and the report says so.
    assert.equal(
      await text(page, "#put-report"),
      "more.text → MORE.TEXT (text)" +
        "Note: entry 3, past the file count, held SCORES (blocks 13-14); a file now takes its slot.",
    );
    const counted = await page.$$eval("#files tbody tr:not(.past)", (rows) => rows.map((r) => r.cells[0].textContent));
    assert.deepEqual(counted, ["HELLO.TEXT", "HELLO.CODE", "MORE.TEXT"]);
    assert.deepEqual(problems, []);
  });
});

describe("what is no sound volume gives a message, never an exception", () => {
  test("a damaged directory is shown entry by entry, marked as ls marks it", async () => {
    const { page, problems } = await openPage();
    await pick(page, "damaged.dsk");
    const ls = JSON.parse(trovik("ls", "--json", image("damaged.dsk")).text);
    const rows = await directoryRows(page);
    assert.equal(rows[1][5], "damaged: " + ls.entries[1].problems[0]);
    assert.equal(rows[0][5], "");
    assert.match(await text(page, "#problems"), /The directory has 1 problem/);
    // A change to a volume that fails the check is refused.
    await drop(page, "#directory", [["more.text", Buffer.from("x\n")]]);
    await page.waitForSelector("#put-report:not([hidden])");
    assert.match(await text(page, "#put-report"), /fails the check; nothing changed/);
    assert.deepEqual(problems, []);
  });

  for (const [name, message] of [
    ["noise.dsk", /^No p-System volume was found in this image/],
    ["noise.bin", /^Cannot open this file: not a disk image: 5000 bytes/],
  ]) {
    test(name, async () => {
      const { page, problems } = await openPage();
      await pick(page, "work.dsk");
      await pick(page, name);
      assert.match(await text(page, "#message"), message);
      assert.equal(await page.$eval("#message", (e) => e.hidden), false);
      assert.equal(await page.$eval("#directory", (e) => e.hidden), true);
      assert.deepEqual(problems, []);
    });
  }
});

// The distance of two colours as the eye tells them apart (CIE 1976: straight in L*a*b*), from the
// browser's "rgb(r, g, b)".
function colourDistance(one, other) {
  const lab = (css) => {
    const [r, g, b] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    const f = (t) => (t > 216 / 24389 ? Math.cbrt(t) : (24389 / 27 * t + 16) / 116);
    const [x, y, z] = [(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
      (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883].map(f);
    return [116 * y - 16, 500 * (x - y), 200 * (y - z)];
  };
  const [a, b] = [lab(one), lab(other)];
  return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

describe("on a phone, light and dark", () => {
  test("at 320 px every column of the file list is on the screen, and the list is near the top", async () => {
    const { page, problems } = await openPage();
    await page.setViewport({ width: 320, height: 640 });
    await pick(page, "many.dsk");
    const layout = await page.evaluate(() => ({
      width: window.innerWidth,
      pageWidth: document.documentElement.scrollWidth,
      listTop: document.querySelector("#files").getBoundingClientRect().top + window.scrollY,
      legendHeight: document.querySelector("#legend").getBoundingClientRect().height,
      rows: Array.from(document.querySelectorAll("#files tbody tr"), (row) =>
        Array.from(row.cells)
          .filter((cell) => getComputedStyle(cell).display !== "none")
          .map((cell) => {
            const box = cell.getBoundingClientRect();
            return { text: cell.textContent, left: box.left, right: box.right, clipped: cell.scrollWidth > cell.clientWidth };
          })),
    }));
    assert.equal(layout.rows.length, 21);
    assert.ok(layout.pageWidth <= layout.width, `the page is ${layout.pageWidth} px wide`);
    for (const row of layout.rows) {
      assert.deepEqual(row.map((cell) => cell.text).slice(1), ["data", /[123]/.exec(row[2].text)[0], row[3].text, "1986-12-15"]);
      for (const cell of row) {
        assert.ok(cell.left >= 0 && cell.right <= layout.width && !cell.clipped, `${row[0].text}: ${JSON.stringify(cell)}`);
      }
    }
    // The list within two screenfuls of the top, and the map's keys of 21 files in half a screen.
    assert.ok(layout.listTop < 2 * 640, `the file list starts ${layout.listTop} px down`);
    assert.ok(layout.legendHeight <= 320, `the legend is ${layout.legendHeight} px high`);
    assert.deepEqual(problems, []);
  });

  for (const scheme of ["light", "dark"]) {
    test(`the map's files: neighbours told apart, none taken for boot, directory, free or bad (${scheme})`, async () => {
      const { page } = await openPage();
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
      await pick(page, "many.dsk");
      const { keys, bad } = await page.evaluate(() => {
        const probe = Object.assign(document.createElement("span"), { hidden: true });
        probe.style.color = "var(--bad)";
        document.body.append(probe);
        return {
          keys: Array.from(document.querySelectorAll("#legend li"), (item) =>
            [item.textContent, getComputedStyle(item.querySelector("span")).backgroundColor]),
          bad: getComputedStyle(probe).color,
        };
      });
      assert.deepEqual(keys.slice(0, 3).map(([name]) => name), ["boot", "directory", "free"]);
      const reserved = [...keys.slice(0, 3), ["claimed twice", bad]];
      const files = keys.slice(3);
      assert.equal(files.length, 21);
      files.forEach(([name, colour], i) => {
        if (i + 1 < files.length) {
          const apart = colourDistance(colour, files[i + 1][1]);
          assert.ok(apart >= 45, `${name} ${colour} and ${files[i + 1][0]} ${files[i + 1][1]}: ${apart.toFixed(0)} apart`);
        }
        for (const [mark, markColour] of reserved) {
          const apart = colourDistance(colour, markColour);
          assert.ok(apart >= 40, `${name} ${colour} and ${mark} ${markColour}: ${apart.toFixed(0)} apart`);
        }
      });
    });
  }
});
