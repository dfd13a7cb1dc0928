// The page's behaviour: hands the dropped image to the WebAssembly session and shows what it
// answers; every download is made here, in memory, from the session's bytes.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  let session = null;
  let ready = null; // resolves once the module is loaded
  let imageName = "";
  let report = null;
  let shownFile = null;
  let fileMode = "text";
  let block = 0;
  let blockCount = 0;
  let changed = false;

  function showMessage(text, isError) {
    const box = $("message");
    box.textContent = text;
    box.className = "message" + (isError ? " error" : "");
    box.hidden = !text;
  }

  // No handler may end in an exception the user never sees: each one tells what went wrong.
  function guarded(handler) {
    return async (...args) => {
      try {
        await handler(...args);
      } catch (failure) {
        showMessage("Something went wrong: " + (failure && failure.message ? failure.message : failure), true);
      }
    };
  }

  function download(bytes, name) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 30000);
  }

  function withExtension(name, extension) {
    const dot = name.lastIndexOf(".");
    return (dot > 0 ? name.slice(0, dot) : name || "image") + extension;
  }

  const hexByte = (b) => b.toString(16).toUpperCase().padStart(2, "0");

  // Sixteen bytes a line: offset, the bytes, and the printable ones.
  function hexDump(bytes, base) {
    const lines = [];
    for (let row = 0; row < bytes.length; row += 16) {
      let line = (base + row).toString(16).toUpperCase().padStart(8, "0") + " ";
      let text = "";
      for (let i = 0; i < 16 && row + i < bytes.length; ++i) {
        const b = bytes[row + i];
        line += (i === 8 ? "  " : " ") + hexByte(b);
        text += b >= 0x20 && b < 0x7f ? String.fromCharCode(b) : ".";
      }
      lines.push(line.padEnd(58) + "  |" + text + "|");
    }
    return lines.join("\n");
  }

  // ---- the image ----

  async function openBytes(name, bytes) {
    await ready;
    imageName = name;
    changed = false;
    // What was said of a put was said of the image before.
    $("put-report").replaceChildren();
    $("put-report").hidden = true;
    report = session.open(bytes);
    render();
  }

  async function openFile(file) {
    if (!file) return;
    await openBytes(file.name, new Uint8Array(await file.arrayBuffer()));
  }

  function render() {
    // Counts the images shown, so that a test can wait for the next one.
    document.body.dataset.shown = String(Number(document.body.dataset.shown || 0) + 1);
    for (const id of ["image", "directory", "map-section", "file", "blocks"]) $(id).hidden = true;
    $("download-changed").hidden = !changed;
    shownFile = null;
    document.body.classList.toggle("open", report.ok);
    if (!report.ok) {
      showMessage(report.message, true);
      return;
    }
    showMessage(report.message || "", Boolean(report.message));
    $("image").hidden = false;
    $("image-file").textContent = imageName + " (" + report.format + ", " + report.imageBlocks + " blocks)";
    const orderWords = { dos: "DOS order", block: "block order", ambiguous: "ambiguous", unknown: "unknown" };
    $("image-order").textContent = orderWords[report.order] || report.order;
    $("image-evidence").textContent = report.evidence + (report.volume && report.volume.unused ? "; " + report.volume.unused : "");
    const volume = report.volume;
    $("volume-name").textContent = volume ? volume.name : "—";
    $("volume-size").textContent = volume ? volume.blocks + " blocks, " + volume.fileCount + " files" : "—";
    $("volume-free").textContent = volume ? volume.free + " blocks" : "—";
    $("volume-date").textContent = volume ? volume.date || "none" : "—";
    // Notes (entries past the file count, which a removed file leaves) are no damage: told in
    // the muted colour, and the volume is changed as any other.
    const problems = $("problems");
    problems.replaceChildren();
    problems.classList.toggle("notes", Boolean(volume) && !report.damaged);
    if (volume && report.problems.length) {
      const head = document.createElement("li");
      head.textContent = "The directory has " + report.problemCount +
        (report.damaged ? "; all that can be read is shown." : ".");
      problems.append(head);
      for (const p of report.problems) {
        const item = document.createElement("li");
        item.textContent = (p.slot === 0 ? "volume " : "entry " + p.slot + " ") + p.name + ": " + p.message;
        if (p.note) item.className = "note";
        problems.append(item);
      }
    }
    problems.hidden = !problems.childElementCount;
    if (!volume) return;
    renderDirectory();
    renderMap();
    blockCount = report.map.length;
    $("block-number").max = String(blockCount - 1);
    $("blocks").hidden = false;
    showBlock(Math.min(block, blockCount - 1));
  }

  function renderDirectory() {
    const body = $("files").tBodies[0];
    body.replaceChildren();
    $("files").classList.toggle("damaged", report.entries.some((e) => e.problem));
    const row = (entry) => {
      const tr = Object.assign(document.createElement("tr"), { role: "row" });
      if (entry.pastCount) tr.className = "past";
      const name = Object.assign(document.createElement("td"), { role: "cell" });
      const open = document.createElement("button");
      open.type = "button";
      open.textContent = entry.name || "(entry " + entry.slot + ")";
      open.title = entry.pastCount ? "past the file count: the p-System ignores it" : "show this file";
      open.addEventListener("click", guarded(() => showFile(entry.slot)));
      name.append(open);
      tr.append(name);
      const cells = [entry.kind, entry.blocks, entry.bytes, entry.date, entry.problem || ""];
      cells.forEach((value, i) => {
        const td = Object.assign(document.createElement("td"), { role: "cell" });
        td.textContent = String(value);
        // A narrow screen stacks a row's cells without the heading above them: the unit says which.
        if (i === 1 || i === 2) {
          td.className = "number";
          td.dataset.unit = i === 1 ? (value === 1 ? "block" : "blocks") : value === 1 ? "byte" : "bytes";
        }
        if (i === 4) td.className = "problem";
        tr.append(td);
      });
      body.append(tr);
    };
    report.entries.forEach(row);
    report.pastCount.forEach(row);
    $("directory").hidden = false;
  }

  // ---- the block map ----

  const Cell = 11;
  // Eight colours in turn, each far from the one before and after it, and none near the
  // directory's blue, the boot blocks' grey, the free blocks' background or the red of blocks
  // claimed twice, in the light scheme or the dark (tests/web/page_test.mjs measures them).
  const FileColours = ["#e69f00", "#8e44ad", "#33a02c", "#e377c2", "#f0e442", "#1a9e77", "#c51b7d", "#a6d854"];
  const fileColour = (i) => FileColours[i % FileColours.length];
  // The colours of the marks that are no file, from the page's light or dark scheme.
  function schemeColours() {
    const styles = getComputedStyle(document.documentElement);
    return { "-1": "#7d7d7d", "-2": styles.getPropertyValue("--accent"), "-3": styles.getPropertyValue("--bg"),
      "-4": styles.getPropertyValue("--bad"), line: styles.getPropertyValue("--line") };
  }
  const markColour = (mark, scheme) => (mark < 0 ? scheme[mark] : fileColour(mark));

  // As many tracks to a band as the section is wide.
  function mapLayout() {
    return { tracksPerRow: Math.max(1, Math.floor(($("map-section").clientWidth - 30) / Cell)) };
  }

  // Block b sits in track b div 8, drawn as a column of eight; tracks run left to right, then wrap.
  function cellOf(b, layout) {
    const track = Math.floor(b / 8);
    return { x: (track % layout.tracksPerRow) * Cell, y: Math.floor(track / layout.tracksPerRow) * (Cell * 8 + 6) + (b % 8) * Cell };
  }

  function renderMap() {
    $("map-section").hidden = false;
    const marks = report.map;
    const layout = mapLayout();
    const canvas = $("map");
    const rows = Math.ceil(Math.ceil(marks.length / 8) / layout.tracksPerRow);
    canvas.width = Math.min(layout.tracksPerRow, Math.ceil(marks.length / 8)) * Cell;
    canvas.height = rows * (Cell * 8 + 6);
    const context = canvas.getContext("2d");
    const scheme = schemeColours();
    // The lines between the squares, under the tracks of each band alone.
    const tracks = Math.ceil(marks.length / 8);
    context.fillStyle = scheme.line;
    for (let band = 0; band < rows; ++band) {
      const inBand = Math.min(layout.tracksPerRow, tracks - band * layout.tracksPerRow);
      context.fillRect(0, band * (Cell * 8 + 6), inBand * Cell, Cell * 8);
    }
    for (let b = 0; b < marks.length; ++b) {
      const { x, y } = cellOf(b, layout);
      context.fillStyle = markColour(marks[b], scheme);
      context.fillRect(x + 1, y + 1, Cell - 2, Cell - 2);
    }
    canvas.onclick = guarded((event) => {
      const box = canvas.getBoundingClientRect();
      const x = Math.floor((event.clientX - box.left) / Cell);
      const y = event.clientY - box.top;
      const band = Math.floor(y / (Cell * 8 + 6));
      const inBand = Math.floor((y - band * (Cell * 8 + 6)) / Cell);
      const b = (band * layout.tracksPerRow + x) * 8 + inBand;
      if (inBand < 8 && b < marks.length) {
        showBlock(b);
        $("block-rows").focus();
      }
    });
    const legend = $("legend");
    legend.replaceChildren();
    const key = (colour, text, first) => {
      const item = document.createElement("li");
      const swatch = document.createElement("span");
      swatch.style.background = colour;
      item.append(swatch);
      if (first === undefined) {
        item.append(text);
      } else {
        const go = document.createElement("button");
        go.type = "button";
        go.textContent = text;
        go.title = "browse its first block";
        go.addEventListener("click", guarded(() => {
          showBlock(first);
          $("block-rows").focus();
        }));
        item.append(go);
      }
      legend.append(item);
    };
    key(markColour(-1, scheme), "boot");
    key(markColour(-2, scheme), "directory");
    key(markColour(-3, scheme), "free");
    if (Array.prototype.includes.call(marks, -4)) key(markColour(-4, scheme), "claimed twice");
    report.entries.forEach((e, i) => key(fileColour(i), e.name || "entry " + e.slot, Math.max(0, e.first)));
  }

  // ---- files ----

  function showFile(slot) {
    shownFile = session.file(slot);
    if (!shownFile) return;
    $("file").hidden = false;
    $("file-heading").textContent = "File " + shownFile.name;
    const warnings = $("file-warnings");
    warnings.replaceChildren();
    const notes = shownFile.warnings.slice();
    if (!shownFile.readable) notes.push("none of its blocks lie inside the volume; nothing to read");
    if (shownFile.oddities) notes.push(shownFile.oddities + " bytes that are not plain text");
    for (const w of notes) {
      const item = document.createElement("li");
      item.textContent = w;
      warnings.append(item);
    }
    warnings.hidden = !notes.length;
    $("download-file").textContent = shownFile.isText ? "Download as text (.txt)" : "Download";
    $("download-raw").hidden = !shownFile.isText;
    showFileView(shownFile.isText ? "text" : "hex");
    $("file").scrollIntoView({ block: "nearest" });
    $("file-view").focus();
  }

  function showFileView(mode) {
    fileMode = mode;
    $("show-text").setAttribute("aria-pressed", String(mode === "text"));
    $("show-hex").setAttribute("aria-pressed", String(mode === "hex"));
    const bytes = shownFile.bytes;
    if (mode === "hex") {
      $("file-view").textContent = hexDump(bytes, 0);
    } else if (shownFile.isText) {
      $("file-view").textContent = shownFile.text;
    } else {
      // Other kinds as the browser shows bytes: top bit cleared, the printable ones, 64 a line.
      let text = "";
      for (let i = 0; i < bytes.length; ++i) {
        const c = bytes[i] & 0x7f;
        text += (c >= 32 && c < 127 ? String.fromCharCode(c) : " ") + (i % 64 === 63 ? "\n" : "");
      }
      $("file-view").textContent = text;
    }
  }

  // ---- blocks ----

  function showBlock(n) {
    if (!blockCount) return;
    block = Math.max(0, Math.min(blockCount - 1, n));
    const view = session.block(block);
    $("block-number").value = String(block);
    $("block-prev").disabled = block === 0;
    $("block-next").disabled = block === blockCount - 1;
    $("block-rows").textContent = (view.logLine ? view.logLine + "\n" : "") + "B=" + block + "\n" + view.rows.join("\n");
    $("block-hex").textContent = hexDump(view.bytes, block * 512);
  }

  function stepKeys(event) {
    const steps = { ArrowLeft: -1, ArrowRight: 1, PageUp: -8, PageDown: 8 };
    if (event.key in steps) {
      showBlock(block + steps[event.key]);
    } else if (event.key === "Home") {
      showBlock(0);
    } else if (event.key === "End") {
      showBlock(blockCount - 1);
    } else {
      return;
    }
    event.preventDefault();
  }

  // ---- putting files ----

  async function putFiles(files) {
    if (!files.length || !report || !report.volume) return;
    const list = [];
    for (const f of files) list.push({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) });
    const today = new Date();
    const result = session.put(list, today.getFullYear(), today.getMonth() + 1, today.getDate(),
      $("replace").checked, $("force").checked);
    if (result.changed) {
      report = result.report;
      changed = true;
      render();
    }
    const box = $("put-report");
    box.replaceChildren();
    for (const line of result.lines) box.append(Object.assign(document.createElement("div"), { textContent: line }));
    for (const line of result.errors) {
      box.append(Object.assign(document.createElement("div"), { textContent: line, className: "error" }));
    }
    box.className = "message" + (result.errors.length ? " has-errors" : "");
    box.hidden = !box.childElementCount;
  }

  // ---- wiring ----

  function dropTarget(element, onFiles) {
    element.addEventListener("dragover", (event) => {
      event.preventDefault();
      event.stopPropagation();
      element.classList.add("over");
    });
    element.addEventListener("dragleave", () => element.classList.remove("over"));
    element.addEventListener("drop", guarded(async (event) => {
      event.preventDefault();
      event.stopPropagation();
      element.classList.remove("over");
      await onFiles(Array.from(event.dataTransfer ? event.dataTransfer.files : []));
    }));
  }

  function start() {
    ready = TrovikModule().then((module) => {
      session = new module.Session();
    });
    ready.catch((failure) => showMessage("The page could not load its WebAssembly part: " + failure, true));
    // A file dropped anywhere but the file list opens as the image; the browser never navigates to it.
    document.addEventListener("dragover", (event) => event.preventDefault());
    document.addEventListener("drop", guarded(async (event) => {
      event.preventDefault();
      const files = event.dataTransfer ? event.dataTransfer.files : [];
      if (files.length) await openFile(files[0]);
    }));
    dropTarget($("drop"), (files) => openFile(files[0]));
    dropTarget($("directory"), putFiles);
    $("pick").addEventListener("change", guarded(async () => {
      await openFile($("pick").files[0]);
      $("pick").value = "";
    }));
    $("put").addEventListener("change", guarded(async () => {
      await putFiles(Array.from($("put").files));
      $("put").value = "";
    }));
    const convert = (toDos) => guarded(() => {
      const result = session.convert(toDos, $("insist").checked);
      if (!result.ok) {
        showMessage(result.message, true);
        return;
      }
      showMessage(report && report.message ? report.message : "", Boolean(report && report.message));
      download(result.bytes, withExtension(imageName, toDos ? ".dsk" : ".vol"));
    });
    $("to-block").addEventListener("click", convert(false));
    $("to-dos").addEventListener("click", convert(true));
    $("download-changed").addEventListener("click", guarded(() => download(session.image(), imageName || "image")));
    $("show-text").addEventListener("click", guarded(() => showFileView("text")));
    $("show-hex").addEventListener("click", guarded(() => showFileView("hex")));
    $("download-file").addEventListener("click", guarded(() => {
      const name = shownFile.hostName;
      if (shownFile.isText) download(new TextEncoder().encode(shownFile.text), name + ".txt");
      else download(shownFile.bytes, name);
    }));
    $("download-raw").addEventListener("click", guarded(() => download(shownFile.bytes, shownFile.hostName)));
    $("block-prev").addEventListener("click", guarded(() => showBlock(block - 1)));
    $("block-next").addEventListener("click", guarded(() => showBlock(block + 1)));
    // The field's own arrow keys step it at once; a number being typed shows when it is whole.
    for (const type of ["input", "change"]) {
      $("block-number").addEventListener(type, guarded(() => {
        if ($("block-number").value !== "") showBlock(Number($("block-number").value));
      }));
    }
    for (const id of ["block-rows", "block-hex"]) $(id).addEventListener("keydown", guarded(stepKeys));
    let width = window.innerWidth;
    window.addEventListener("resize", guarded(() => {
      if (report && report.volume && window.innerWidth !== width) renderMap();
      width = window.innerWidth;
    }));
    // For the bench: an image handed over as bytes, resolved once the frame showing its directory
    // has been painted (a message posted from the frame's callback runs after its paint).
    window.trovikOpen = (name, bytes) =>
      openBytes(name, bytes).then(() => new Promise((done) => requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => done();
        channel.port2.postMessage(0);
      })));
    window.trovikReady = ready;
  }

  start();
})();
