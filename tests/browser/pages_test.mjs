// Drives the pages of a real `ontologie serve` in a real browser: search as
// the visitor types and by the form, the tree by keyboard alone, a
// breadcrumb followed, every page without JavaScript, no accessibility
// violations, no console errors, no script from the data run, the page of
// a database outage and the recovery after it. Screenshots of the main
// pages at desktop and phone width go to the folder given.
//
// Usage: node pages_test.mjs ONTOLOGIE_BINARY SCREENSHOT_DIR
// Exits 77 (skipped) without a database unless ONTOLOGIE_TEST_REQUIRE_DB=1.
import {spawn, spawnSync} from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import {createRequire} from "node:module";

const require = createRequire(import.meta.url);
const [ontologie, shots] = process.argv.slice(2);
const env = process.env;
const failures = [];

function fail(message) {
  failures.push(message);
  console.error("FAIL: " + message);
}

function check(condition, message) {
  if (!condition) fail(message);
  return condition;
}

function skip(message) {
  if (env.ONTOLOGIE_TEST_REQUIRE_DB === "1") {
    console.error("pages_test: " + message);
    process.exit(1);
  }
  console.log("pages_test: skipped: " + message);
  process.exit(77);
}

if (!env.ONTOLOGIE_DB_HOST || !env.ONTOLOGIE_DB_PORT) skip("no database settings (ONTOLOGIE_DB_*)");
let chromium;
let axeSource;
try {
  chromium = require("playwright-core").chromium;
  axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
} catch (error) {
  skip("playwright-core and axe-core are not installed here (scripts/install-deps web)");
}

// --- the database -----------------------------------------------------------

const database = "ontologie_browser_" + process.pid;

function sql(statements, inDatabase = true) {
  const args = ["--host=" + env.ONTOLOGIE_DB_HOST, "--port=" + env.ONTOLOGIE_DB_PORT,
    "--user=" + env.ONTOLOGIE_DB_USER, "--protocol=TCP"];
  if (inDatabase) args.push(database);
  const run = spawnSync("mariadb", args, {input: statements, env: {...env, MYSQL_PWD: env.ONTOLOGIE_DB_PASSWORD},
    timeout: 60000});
  if (run.status !== 0) throw new Error("mariadb: " + run.stderr + run.error);
}

function hex(text) {
  return Buffer.isBuffer(text) ? text.toString("hex") : Buffer.from(text, "utf8").toString("hex");
}

const longName = "an uncommonly long term that names a very specific thing ab";
const hostile = [
  "<script>window.__ran=1</script>",
  "</script><img src=x onerror=\"window.__ran=2\">",
  "\"quoted\" 'single' & <b>bold</b>",
  "javascript:window.__ran=3",
  "ctrl\x01\x1b[31mchars\x7f",
  Buffer.from([0x62, 0x61, 0x64, 0xff, 0xfe, 0x62, 0x79, 0x74, 0x65, 0x73]),
];
// general, specific: a tree with a term of two generalisations, a cycle
// below a top term, a long name, and the hostile terms under a top term.
const relations = [
  ["animal", "mammal"], ["animal", "pet"], ["mammal", "dog"], ["pet", "dog"], ["mammal", "cat"],
  ["pet", "cat"], ["dog", "puppy"], ["loops", "cycle one"], ["cycle one", "cycle two"],
  ["cycle two", "cycle one"], ["animal", longName],
  ...hostile.map((term) => ["hostile", term]),
];

function fillDatabase() {
  sql("CREATE DATABASE `" + database + "`", false);
  const init = spawnSync(ontologie, ["init", "--layout", "tool"], {env: {...env, ONTOLOGIE_DB_NAME: database},
    timeout: 60000, encoding: "utf8"});
  if (init.status !== 0) throw new Error("ontologie init: " + init.stderr);
  const terms = new Map();
  for (const pair of relations) for (const term of pair) terms.set(hex(term), term);
  let statements = "";
  for (const key of terms.keys()) statements += "INSERT INTO termy (Term) VALUES (X'" + key + "');\n";
  for (const [general, specific] of relations) {
    statements += "INSERT INTO relacje (ID_TermGen, ID_TermSpec) SELECT g.ID_Term, s.ID_Term FROM termy g, " +
      "termy s WHERE g.Term = X'" + hex(general) + "' AND s.Term = X'" + hex(specific) + "';\n";
  }
  sql(statements);
}

// --- a proxy in front of the database, closed for the outage ----------------

const randomPort = () => 20000 + Math.floor(Math.random() * 12000);

function listenOnFreePort(server) {
  return new Promise((resolve, reject) => {
    let attempts = 0;
    const attempt = () => {
      if (++attempts > 50) return reject(new Error("no free port"));
      const port = randomPort();
      server.once("error", attempt);
      server.listen(port, "127.0.0.1", () => {
        server.removeListener("error", attempt);
        resolve(port);
      });
    };
    attempt();
  });
}

class Proxy {
  constructor() {
    this.sockets = new Set();
    this.server = null;
    this.port = 0;
  }

  makeServer() {
    return net.createServer((client) => {
      const upstream = net.connect(Number(env.ONTOLOGIE_DB_PORT), env.ONTOLOGIE_DB_HOST);
      for (const socket of [client, upstream]) {
        this.sockets.add(socket);
        socket.on("close", () => this.sockets.delete(socket));
        socket.on("error", () => {});
      }
      client.pipe(upstream).pipe(client);
      client.on("close", () => upstream.destroy());
      upstream.on("close", () => client.destroy());
    });
  }

  async open() {
    this.server = this.makeServer();
    if (this.port === 0) {
      this.port = await listenOnFreePort(this.server);
    } else {
      await new Promise((resolve, reject) => {
        this.server.once("error", reject);
        this.server.listen(this.port, "127.0.0.1", resolve);
      });
    }
  }

  async close() {
    for (const socket of this.sockets) socket.destroy();
    await new Promise((resolve) => this.server.close(resolve));
  }
}

// --- the service ------------------------------------------------------------

async function until(what, condition, seconds = 30) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    try {
      const value = await condition();
      if (value) return value;
    } catch (error) {
      // not yet
    }
    if (Date.now() > deadline) throw new Error("timed out waiting for " + what);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

async function startService(proxy) {
  for (let attempt = 0; attempt < 10; ++attempt) {
    const port = randomPort();
    const serviceEnv = {...env, ONTOLOGIE_DB_NAME: database, ONTOLOGIE_DB_HOST: "127.0.0.1",
      ONTOLOGIE_DB_PORT: String(proxy.port)};
    delete serviceEnv.ONTOLOGIE_DB_SOCKET;
    const child = spawn(ontologie, ["serve", "--listen", "127.0.0.1:" + port, "--threads", "4"],
      {env: serviceEnv, stdio: ["ignore", "inherit", "pipe"]});
    let log = "";
    child.stderr.on("data", (chunk) => {
      log += chunk;
      process.stderr.write(chunk);
    });
    const exited = new Promise((resolve) => child.on("exit", () => resolve(true)));
    const base = "http://127.0.0.1:" + port;
    const up = await Promise.race([
      until("the service", async () => (await fetch(base + "/")).status > 0, 30).then(() => true),
      exited.then(() => false),
    ]);
    if (up) return {child, base, exited};
    if (!/address|bind|in use/i.test(log)) throw new Error("ontologie serve did not start: " + log);
  }
  throw new Error("ontologie serve found no free port");
}

// --- the checks -------------------------------------------------------------

const termPath = (text) => "/term/" + Buffer.from(text).toString("hex").replace(/(..)/g, "%$1").toUpperCase();
const mainPages = [
  ["home", "/"],
  ["index", "/index"],
  ["search", "/search?q=do"],
  ["term", "/term/dog"],
  ["term-long", termPath(longName)],
  ["term-cycle", "/term/cycle%20two"],
  ["hostile", "/term/hostile"],
  ["hostile-term", termPath(hostile[1])],
  ["tree", "/tree"],
  ["tree-open", "/tree?at=dog"],
  ["quality", "/quality"],
  ["common", "/common?a=dog&b=cat"],
  ["not-found", "/term/doge"],
];

// Watches a page for uncaught exceptions and dialogs.
function watchErrors(page, name) {
  page.on("pageerror", (error) => fail(name + ": uncaught: " + error.message));
  page.on("dialog", (dialog) => {
    fail(name + ": a dialog opened: " + dialog.message());
    dialog.dismiss().catch(() => {});
  });
}

// And for console errors too, but for the one that reports the status of
// a page that is meant to be an error (the browser logs a 404 page's).
function watch(page, name, errorPage = "") {
  page.on("console", (message) => {
    if (message.type() !== "error") return;
    if (errorPage && message.location().url === errorPage) return;
    fail(name + ": console error: " + message.text());
  });
  watchErrors(page, name);
}

async function axe(page, name) {
  await page.addScriptTag({content: axeSource});
  const result = await page.evaluate(async () => await window.axe.run(document));
  for (const violation of result.violations) {
    const nodes = violation.nodes.map((node) => node.target.join(" ")).join(", ");
    fail(name + ": axe " + violation.id + " (" + violation.impact + "): " + violation.help + " at " + nodes);
  }
}

// What a reader must see on some pages, whatever the width: headings in
// words, no byte left to show as an empty box, the page's own term in view
// in its picture.
const headings = {"not-found": "No such term", "outage": "The database cannot be reached"};

async function readable(page, name, label = name) {
  if (headings[name]) {
    const heading = await page.locator("main h1").textContent();
    check(heading === headings[name], label + ": the heading is " + JSON.stringify(heading));
  }
  const text = await page.locator("main").innerText();
  const unshown = text.match(/[\u0000-\u0008\u000b-\u001f\u007f\u2400-\u2426\ufffd]/u);
  check(unshown === null, label + ": a character no font draws: " + JSON.stringify(unshown && unshown[0]));
  if (name === "hostile") {
    const bytes = await page.locator("main .terms .byte").allTextContents();
    check(bytes.join(" ") === "\\x01 \\x1B \\x7F", label + ": the control characters are shown as " + bytes);
  }
  const box = page.locator(".picture-scroll[data-term]");
  if (await box.count() === 1) {
    const inView = await box.evaluate((element) => {
      const frame = element.getBoundingClientRect();
      for (const link of element.querySelectorAll("a")) {
        if ((link.getAttribute("href") || link.getAttribute("xlink:href")) !== element.dataset.term) continue;
        const node = link.getBoundingClientRect();
        return node.right > frame.left && node.left < frame.right && node.bottom > frame.top && node.top < frame.bottom;
      }
      return false;
    });
    check(inView, label + ": the picture does not show the page's own term");
  }
}

async function everyPage(browser, base) {
  for (const width of [["desktop", 1280, 800], ["phone", 390, 844]]) {
    // axe is injected as an inline script, which the pages' policy forbids,
    // so the desktop pass lifts the policy: escaping alone must then keep
    // every script from the data from running. The phone pass keeps it.
    const context = await browser.newContext({viewport: {width: width[1], height: width[2]},
      bypassCSP: width[0] === "desktop"});
    for (const [name, target] of mainPages) {
      const page = await context.newPage();
      const expected = name === "not-found" ? 404 : 200;
      watch(page, name + " (" + width[0] + ")", expected === 200 ? "" : base + target);
      const reply = await page.goto(base + target);
      check(reply.status() === expected, name + ": status " + reply.status());
      await page.waitForLoadState("networkidle");
      check(await page.evaluate(() => window.__ran === undefined), name + ": a script from the data ran");
      await readable(page, name, name + " (" + width[0] + ")");
      if (width[0] === "desktop") await axe(page, name);
      await page.screenshot({path: path.join(shots, name + "-" + width[0] + ".png"), fullPage: true});
      await page.close();
    }
    await context.close();
  }
}

async function withoutJavaScript(browser, base) {
  const context = await browser.newContext({javaScriptEnabled: false});
  const page = await context.newPage();
  for (const [name, target] of mainPages) {
    const reply = await page.goto(base + target);
    check(reply.status() === (name === "not-found" ? 404 : 200), name + " without JavaScript: " + reply.status());
    check(await page.locator("main h1").count() === 1, name + " without JavaScript: no heading");
  }
  // The search form, the tree's own open links and the breadcrumbs are plain links and forms.
  await page.goto(base + "/");
  await page.fill("#home-q", "mamm");
  await page.click("form.search button[type=submit]");
  check(new URL(page.url()).pathname === "/search", "the search form without JavaScript: " + page.url());
  check(await page.locator("main a[href='/term/mammal']").count() > 0, "no result for mamm without JavaScript");
  await page.goto(base + "/tree");
  const open = page.locator("a.open-link").first();
  if (check(await open.count() === 1, "the tree without JavaScript has no open links")) {
    await open.click();
    check(await page.locator("[role=group] [role=treeitem]").count() > 0, "open without JavaScript showed nothing");
  }
  await context.close();
}

async function searchAsYouType(browser, base) {
  const page = await browser.newPage();
  watch(page, "search as you type");
  await page.goto(base + "/");
  await page.locator("#home-q").pressSequentially("pu");
  const suggestion = page.locator("#home-suggestions a", {hasText: "puppy"});
  await suggestion.waitFor({timeout: 10000});
  await page.keyboard.press("ArrowDown");
  check(await page.evaluate(() => document.activeElement.textContent) === "puppy", "ArrowDown did not reach puppy");
  await Promise.all([page.waitForURL("**/term/puppy"), page.keyboard.press("Enter")]);
  // And by the form, with Enter in the field.
  await page.goto(base + "/");
  await page.fill("#home-q", "cycle");
  await Promise.all([page.waitForURL("**/search?q=cycle"), page.press("#home-q", "Enter")]);
  const found = await page.locator("main a[href^='/term/cycle']").count();
  check(found === 2, "the search for cycle found " + found + " terms, not 2");
  await page.close();
}

async function treeByKeyboard(browser, base) {
  const page = await browser.newPage();
  watch(page, "tree by keyboard");
  await page.goto(base + "/tree");
  let focused = "";
  for (let presses = 0; presses < 30 && focused !== "treeitem"; ++presses) {
    await page.keyboard.press("Tab");
    focused = await page.evaluate(() => document.activeElement.getAttribute("role"));
  }
  if (!check(focused === "treeitem", "Tab never reached the tree")) return page.close();
  const focusedText = () => page.evaluate(() => document.activeElement.textContent);
  // Top terms in order: animal, hostile, loops. Open animal, go down to mammal.
  check(await focusedText() === "animal", "the tree's tab stop is " + (await focusedText()));
  await page.keyboard.press("ArrowRight");
  await page.locator("[role=treeitem]", {hasText: "mammal"}).first().waitFor({timeout: 10000});
  await page.keyboard.press("ArrowRight");
  const child = await focusedText();
  check(child !== "animal", "ArrowRight on an open term did not move to its first narrower term");
  await page.keyboard.press("ArrowLeft");
  check(await focusedText() === "animal", "ArrowLeft did not go back to animal");
  await page.keyboard.press("ArrowRight");
  await Promise.all([page.waitForURL("**/term/**"), page.keyboard.press("Enter")]);
  const opened = decodeURIComponent(new URL(page.url()).pathname);
  check(opened === "/term/" + child, "Enter in the tree led to " + opened + ", not to " + child);
  await page.close();
}

async function followBreadcrumb(browser, base) {
  const page = await browser.newPage();
  watch(page, "breadcrumb");
  await page.goto(base + "/term/puppy");
  const crumbs = page.locator("nav.paths ol.crumbs").first();
  check(await page.locator("nav.paths ol.crumbs").count() === 2, "puppy should have two paths to the top");
  await Promise.all([page.waitForURL("**/term/animal"), crumbs.locator("a", {hasText: "animal"}).click()]);
  check(await page.locator("main h1").textContent() === "animal", "the breadcrumb did not open animal");
  await page.close();
}

async function outage(browser, base, proxy) {
  await proxy.close();
  const context = await browser.newContext({bypassCSP: true});
  const page = await context.newPage();
  watchErrors(page, "outage");
  const reply = await until("the 503 page", async () => {
    const r = await page.goto(base + "/term/dog");
    return r.status() === 503 ? r : null;
  });
  check(reply.status() === 503, "during the outage: " + reply.status());
  await readable(page, "outage");
  await axe(page, "outage");
  await page.screenshot({path: path.join(shots, "outage-desktop.png"), fullPage: true});
  await proxy.open();
  await until("recovery after the outage", async () => (await page.goto(base + "/term/dog")).status() === 200);
  check(await page.locator("main h1").textContent() === "dog", "after the outage the page is not dog's");
  await context.close();
}

async function main() {
  fs.mkdirSync(shots, {recursive: true});
  fillDatabase();
  const proxy = new Proxy();
  await proxy.open();
  let service = null;
  let browser = null;
  try {
    service = await startService(proxy);
    browser = await chromium.launch({executablePath: env.ONTOLOGIE_CHROMIUM || "/usr/bin/chromium",
      args: ["--no-sandbox", "--disable-dev-shm-usage"]});
    for (const [name, step] of [["every page", () => everyPage(browser, service.base)],
      ["without JavaScript", () => withoutJavaScript(browser, service.base)],
      ["search as you type", () => searchAsYouType(browser, service.base)],
      ["the tree by keyboard", () => treeByKeyboard(browser, service.base)],
      ["a breadcrumb", () => followBreadcrumb(browser, service.base)],
      ["the outage", () => outage(browser, service.base, proxy)]]) {
      try {
        console.log("pages_test: " + name);
        await step();
      } catch (error) {
        fail(name + ": " + (error.stack || error));
      }
    }
  } finally {
    if (browser) await browser.close();
    if (service) {
      service.child.kill("SIGTERM");
      await service.exited;
    }
    await proxy.close();
    try {
      sql("DROP DATABASE IF EXISTS `" + database + "`", false);
    } catch (error) {
      console.error(String(error));
    }
  }
  console.log("pages_test: screenshots in " + shots);
  if (failures.length > 0) {
    console.error("pages_test: " + failures.length + " failures");
    process.exit(1);
  }
  console.log("pages_test: passed");
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
