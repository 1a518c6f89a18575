// What every browser test shares: a throw-away database filled from a list
// of relations, a proxy in front of it that a test can close for an outage,
// `ontologie serve` on it, Debian's chromium, and the checks that every page
// gets (no uncaught exception, no dialog, no console error, axe, targets of
// 24 pixels).
//
// Adding a test: write tests/browser/AREA_test.mjs and reconfigure; the
// CMakeLists.txt beside it makes every *_test.mjs the ctest
// web_browser_AREA_test (pages_test.mjs keeps the name web_browser_test),
// labelled web and db, its screenshots in test-output/screenshots/AREA.
//
//   import {browserTest, check} from "./harness.mjs";
//   browserTest("AREA", {
//     relations: [["animal", "dog"]],       // general, specific
//     serveOptions: ["--threads", "2"],     // for `ontologie serve`
//     steps: {
//       "the term page": async (t) => {
//         const page = await t.newPage("term");  // watched for errors
//         await page.goto(t.base + "/term/dog");
//         check(await page.locator("main h1").textContent() === "dog", "not dog's page");
//         await t.axe(page, "term");
//         await t.screenshot(page, "term-desktop");
//       },
//     },
//   });
//
// A failed check or a step that throws fails the test; the other steps
// still run. Usage: node AREA_test.mjs ONTOLOGIE_BINARY SCREENSHOT_DIR, with
// playwright-core and axe-core in node_modules of the folder that
// ONTOLOGIE_BROWSER_PACKAGES names (ctest sets it), or of this one.
// Exits 77 (skipped) without a database unless ONTOLOGIE_TEST_REQUIRE_DB=1.
import {spawn, spawnSync} from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import {createRequire} from "node:module";

export const env = process.env;
// The npm packages live in the build folder, not beside the scripts.
const require = createRequire(env.ONTOLOGIE_BROWSER_PACKAGES ? path.join(env.ONTOLOGIE_BROWSER_PACKAGES, "/")
  : import.meta.url);
const failures = [];

export function fail(message) {
  failures.push(message);
  console.error("FAIL: " + message);
}

export function check(condition, message) {
  if (!condition) fail(message);
  return condition;
}

// Polls until condition() gives something true, and gives that; errors
// thrown on the way count as "not yet".
export async function until(what, condition, seconds = 30) {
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

export function hex(text) {
  return Buffer.isBuffer(text) ? text.toString("hex") : Buffer.from(text, "utf8").toString("hex");
}

// A term's page, every byte percent-encoded: right for any term, bytes
// that are not UTF-8 included.
export const termPath = (text) => "/term/" + hex(text).replace(/(..)/g, "%$1").toUpperCase();

// --- the database -----------------------------------------------------------

const layouts = {
  tool: {terms: "termy", id: "ID_Term", relations: "relacje", general: "ID_TermGen", specific: "ID_TermSpec"},
  server: {terms: "termy", id: "ID_Termu", relations: "relacje", general: "ID_Termu1", specific: "ID_Termu2"},
};

function sql(database, statements) {
  const args = ["--host=" + env.ONTOLOGIE_DB_HOST, "--port=" + env.ONTOLOGIE_DB_PORT,
    "--user=" + env.ONTOLOGIE_DB_USER, "--protocol=TCP"];
  if (database) args.push(database);
  const run = spawnSync("mariadb", args, {input: statements, env: {...env, MYSQL_PWD: env.ONTOLOGIE_DB_PASSWORD},
    timeout: 60000});
  if (run.status !== 0) throw new Error("mariadb: " + run.stderr + run.error);
}

// Terms go in as bytes, so that a test can store any, not only UTF-8.
function fillDatabase(ontologie, database, layoutName, relations) {
  const layout = layouts[layoutName];
  if (!layout) throw new Error("no layout " + layoutName);
  sql("", "CREATE DATABASE `" + database + "`");
  const init = spawnSync(ontologie, ["init", "--layout", layoutName], {env: {...env, ONTOLOGIE_DB_NAME: database},
    timeout: 60000, encoding: "utf8"});
  if (init.status !== 0) throw new Error("ontologie init: " + init.stderr);
  const terms = new Set();
  for (const pair of relations) for (const term of pair) terms.add(hex(term));
  let statements = "";
  for (const key of terms) statements += `INSERT INTO ${layout.terms} (Term) VALUES (X'${key}');\n`;
  for (const [general, specific] of relations) {
    statements += `INSERT INTO ${layout.relations} (${layout.general}, ${layout.specific}) ` +
      `SELECT g.${layout.id}, s.${layout.id} FROM ${layout.terms} g, ${layout.terms} s ` +
      `WHERE g.Term = X'${hex(general)}' AND s.Term = X'${hex(specific)}';\n`;
  }
  if (statements) sql(database, statements);
}

// --- a proxy in front of the database, closed for an outage -----------------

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

// close() cuts every connection and stops listening; open() listens again
// on the same port, so that the service finds the database back.
export class Proxy {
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
    if (!this.server || !this.server.listening) return;
    for (const socket of this.sockets) socket.destroy();
    await new Promise((resolve) => this.server.close(resolve));
  }
}

// --- the service ------------------------------------------------------------

// Starts `ontologie serve` on a random port, on the proxy; another port is
// tried when that one is taken. Four threads unless the options say.
async function startService(ontologie, database, proxy, options) {
  if (!options.includes("--threads")) options = ["--threads", "4", ...options];
  for (let attempt = 0; attempt < 10; ++attempt) {
    const port = randomPort();
    const serviceEnv = {...env, ONTOLOGIE_DB_NAME: database, ONTOLOGIE_DB_HOST: "127.0.0.1",
      ONTOLOGIE_DB_PORT: String(proxy.port)};
    delete serviceEnv.ONTOLOGIE_DB_SOCKET;
    const child = spawn(ontologie, ["serve", "--listen", "127.0.0.1:" + port, ...options],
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

async function stopService(service) {
  service.child.kill("SIGTERM");
  await service.exited;
}

// --- the checks every page gets -----------------------------------------------

// Watches a page for uncaught exceptions and dialogs.
export function watchErrors(page, name) {
  page.on("pageerror", (error) => fail(name + ": uncaught: " + error.message));
  page.on("dialog", (dialog) => {
    fail(name + ": a dialog opened: " + dialog.message());
    dialog.dismiss().catch(() => {});
  });
}

// And for console errors too, but for the one that reports the status of
// a page that is meant to be an error (the browser logs a 404 page's).
export function watch(page, name, errorPage = "") {
  page.on("console", (message) => {
    if (message.type() !== "error") return;
    if (errorPage && message.location().url === errorPage) return;
    fail(name + ": console error: " + message.text());
  });
  watchErrors(page, name);
}

let axeSource = "";

// axe is evaluated through the browser's debugging protocol, which the
// pages' content security policy does not govern, so that it runs on any
// page, policy or not.
export async function axe(page, name) {
  await page.evaluate(axeSource);
  const result = await page.evaluate(async () => await window.axe.run(document));
  for (const violation of result.violations) {
    const nodes = violation.nodes.map((node) => node.target.join(" ")).join(", ");
    fail(name + ": axe " + violation.id + " (" + violation.impact + "): " + violation.help + " at " + nodes);
  }
}

// The targets a pointer meets: each control and link of the page's own,
// links within a sentence aside (WCAG 2.2 exempts them).
const kTargets = "a, button, input, select, summary, [role=option], [role=treeitem]";

// Fails for each target smaller than 24 by 24 CSS pixels whose circle of
// 24 pixels round its middle touches another target (WCAG 2.2, 2.5.8).
export async function targets(page, name) {
  const small = await page.evaluate((selector) => {
    // A link inline in text: its block holds words besides its links.
    const inSentence = (e) => {
      const block = e.tagName === "A" ? e.closest("p, li, dd, td, figcaption") : null;
      if (!block) return false;
      const linked = Array.from(block.querySelectorAll("a")).reduce((n, a) => n + a.textContent.trim().length, 0);
      return block.textContent.replace(/\s+/g, "").length > linked + 2;
    };
    const boxes = Array.from(document.querySelectorAll(selector))
      .filter((e) => e.getClientRects().length > 0 && !e.closest("svg") && getComputedStyle(e).visibility !== "hidden")
      .map((e) => ({e, r: e.getBoundingClientRect()}));
    const found = [];
    for (const {e, r} of boxes) {
      if ((r.width >= 24 && r.height >= 24) || inSentence(e)) continue;
      const x = r.left + r.width / 2;
      const y = r.top + r.height / 2;
      const near = boxes.some((other) => other.e !== e && !other.e.contains(e) && !e.contains(other.e) &&
        Math.hypot(Math.max(other.r.left - x, 0, x - other.r.right), Math.max(other.r.top - y, 0, y - other.r.bottom)) < 12);
      if (near) found.push(JSON.stringify((e.textContent || e.name || e.tagName).trim().slice(0, 30)) + " " + Math.round(r.width) + "x" + Math.round(r.height));
    }
    return found;
  }, kTargets);
  for (const target of small) fail(name + ": a target under 24 px beside another: " + target);
}

// --- the run ------------------------------------------------------------------

function skip(area, message) {
  if (env.ONTOLOGIE_TEST_REQUIRE_DB === "1") {
    console.error(area + "_test: " + message);
    process.exit(1);
  }
  console.log(area + "_test: skipped: " + message);
  process.exit(77);
}

// The browser named by ONTOLOGIE_CHROMIUM, or the first chromium on PATH:
// it need not be Debian's.
function chromiumPath() {
  if (env.ONTOLOGIE_CHROMIUM) return env.ONTOLOGIE_CHROMIUM;
  for (const dir of (env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir || ".", name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (error) {
        // not here
      }
    }
  }
  return "/usr/bin/chromium";
}

// Playwright turns chromium's sandbox off by itself, so no flag here
// weakens it further.
function launchBrowser(chromium) {
  return chromium.launch({executablePath: chromiumPath(), args: ["--disable-dev-shm-usage"]});
}

// What each step is given: the browser, the service's address, the proxy,
// and helpers that name the test's own pages and screenshots.
function stepContext(browser, service, proxy, database, shots) {
  return {
    browser, proxy, database, shots,
    base: service.base,
    axe,
    targets,
    sql: (statements) => sql(database, statements),
    async newPage(name, errorPage = "") {
      const page = await browser.newPage();
      watch(page, name, errorPage);
      return page;
    },
    screenshot: (page, name) => page.screenshot({path: path.join(shots, name + ".png"), fullPage: true}),
  };
}

async function runSteps(area, steps, context) {
  for (const [name, step] of Object.entries(steps)) {
    try {
      console.log(area + "_test: " + name);
      await step(context);
    } catch (error) {
      fail(name + ": " + (error.stack || error));
    }
  }
}

async function run(area, {relations = [], layout = "tool", serveOptions = [], steps}) {
  const [ontologie, shots] = process.argv.slice(2);
  if (!ontologie || !shots) throw new Error("usage: node " + area + "_test.mjs ONTOLOGIE_BINARY SCREENSHOT_DIR");
  if (!env.ONTOLOGIE_DB_HOST || !env.ONTOLOGIE_DB_PORT) skip(area, "no database settings (ONTOLOGIE_DB_*)");
  let chromium;
  try {
    chromium = require("playwright-core").chromium;
    axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
  } catch (error) {
    skip(area, "playwright-core and axe-core are not installed here (scripts/install-deps web)");
  }
  fs.mkdirSync(shots, {recursive: true});
  const database = "ontologie_browser_" + area + "_" + process.pid;
  const proxy = new Proxy();
  let service = null;
  let browser = null;
  try {
    fillDatabase(ontologie, database, layout, relations);
    await proxy.open();
    service = await startService(ontologie, database, proxy, serveOptions);
    browser = await launchBrowser(chromium);
    await runSteps(area, steps, stepContext(browser, service, proxy, database, shots));
  } finally {
    if (browser) await browser.close();
    if (service) await stopService(service);
    await proxy.close();
    try {
      sql("", "DROP DATABASE IF EXISTS `" + database + "`");
    } catch (error) {
      console.error(String(error));
    }
  }
  console.log(area + "_test: screenshots in " + shots);
  if (failures.length > 0) {
    console.error(area + "_test: " + failures.length + " failures");
    process.exit(1);
  }
  console.log(area + "_test: passed");
}

// Runs a browser test: fills its database, serves it, runs each step in
// order and exits 0 when every check held.
export function browserTest(area, test) {
  run(area, test).catch((error) => {
    console.error(error.stack || String(error));
    process.exit(1);
  });
}
