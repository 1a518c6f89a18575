// The vocabulary as a publisher serves it, in a real browser: every term's
// address, hostile ones included, is kept by the browser as the service
// wrote it and opens that term's page; the pages link their data
// alternates, which the browser fetches; a label leads to its term (the
// choice between terms of one label but for letter case is web_test's,
// since the tool layout's column takes them for one); the
// API's page shows the OpenAPI document with no script from elsewhere; and
// a page of another origin reads the API.
import path from "node:path";

import {browserTest, check} from "./harness.mjs";

// Each term with the address the service gives it: dot segments and the
// empty term carry a tilde more, every byte but -._~ and alphanumerics is
// percent-encoded.
const addresses = [
  ["animal", "/term/animal"],
  ["..", "/term/..~"],
  [".", "/term/.~"],
  ["~", "/term/~~"],
  [".~", "/term/.~~"],
  ["a/b", "/term/a%2Fb"],
  ["q?x#y%z sp", "/term/q%3Fx%23y%25z%20sp"],
  ["%2e%2e", "/term/%252e%252e"],
  ["back\\slash", "/term/back%5Cslash"],
  ["", "/term/~"],
];
const relations = [
  ["animal", "cat"], ["cat", ".."], ["..", "."], ["animal", "~"], ["~", ".~"],
  ["animal", "a/b"], ["a/b", "q?x#y%z sp"], ["animal", "%2e%2e"], ["animal", "back\\slash"],
  ["", "animal"],
];

async function addressesAreKept({base, newPage, axe, screenshot}) {
  const page = await newPage("addresses");
  for (const [term, address] of addresses) {
    await page.goto(base + address);
    const url = new URL(page.url());
    check(url.pathname === address, "the browser changed " + address + " into " + url.pathname);
    const heading = (await page.locator("main h1").textContent()).trim();
    const shown = term === "" ? "(the empty term)" : term;
    check(heading === shown, address + " opened the page of " + JSON.stringify(heading) + ", not " + JSON.stringify(shown));
  }
  // Followed as links from the pages, as a visitor would.
  await page.goto(base + "/term/cat");
  await page.getByRole("link", {name: "..", exact: true}).first().click();
  await page.waitForURL("**/term/..~");
  await page.getByRole("link", {name: ".", exact: true}).first().click();
  await page.waitForURL("**/term/.~");
  check((await page.locator("main h1").textContent()).trim() === ".", "the link to . did not lead to .");
  await axe(page, "the page of .");
  await screenshot(page, "dot-term");
}

async function alternatesAreFetched({base, newPage}) {
  const page = await newPage("alternates");
  await page.goto(base + "/term/..~");
  const links = await page.locator("link[rel=alternate]").evaluateAll((nodes) =>
    nodes.map((node) => ({type: node.type, href: node.href})));
  check(links.map((l) => l.type).join(" ") === "text/turtle application/n-triples application/ld+json",
    "alternates: " + JSON.stringify(links));
  for (const link of links) {
    const reply = await page.evaluate(async (href) => {
      const r = await fetch(href);
      return {status: r.status, type: r.headers.get("Content-Type"), body: await r.text()};
    }, link.href);
    check(reply.status === 200 && reply.type.startsWith(link.type), link.href + ": " + reply.status + " " + reply.type);
    check(reply.body.includes("/term/..~"), link.href + " does not name the term by its address");
  }
}

async function labelsLead({base, newPage}) {
  const page = await newPage("labels");
  for (const [label, address] of [["ANIMAL", "/term/animal"], ["..~", "/term/..~"], ["A%2FB", "/term/a%2Fb"]]) {
    await page.goto(base + "/label/" + label);
    check(new URL(page.url()).pathname === address, "/label/" + label + " led to " + page.url());
  }
}

async function apiPage({base, newPage, screenshot, axe, shots}) {
  const page = await newPage("api");
  await page.goto(base + "/term/animal");
  await page.locator("footer a[href='/api']").click();
  await page.waitForURL("**/api");
  const scripts = await page.locator("script").evaluateAll((nodes) => nodes.map((node) => node.getAttribute("src")));
  check(scripts.every((src) => src && src.startsWith("/assets/")), "scripts on the API page: " + scripts.join(", "));
  const headings = await page.locator("main h2").allTextContents();
  check(headings.some((h) => h.includes("/api/v1/terms/{term}/ancestors")), "the ancestors route is not shown");
  check(headings.some((h) => h.includes("/label/{name}")), "the label route is not shown");
  await axe(page, "the API page");
  await screenshot(page, "api");
  await page.screenshot({path: path.join(shots, "api-top.png")});
  // On a phone, the tables' short cells (a status, a name, where a
  // parameter goes, a media type) keep their words whole: only the
  // descriptions give way, and no table runs past the screen.
  await page.setViewportSize({width: 390, height: 844});
  const broken = await page.locator(".operation th, .operation td:not(.what)").evaluateAll((cells) =>
    cells.filter((cell) => {
      const range = document.createRange();
      range.selectNodeContents(cell);
      const lines = new Set(Array.from(range.getClientRects()).map((r) => Math.round(r.top)));
      return lines.size > 1 && !/\s/.test(cell.textContent.trim());
    }).map((cell) => cell.textContent.trim()));
  check(broken.length === 0, "390 px: API table cells broken inside a word: " + [...new Set(broken)].slice(0, 5).join(", "));
  const wider = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  check(wider <= 0, "390 px: the API page is " + wider + " px wider than the screen");
  await screenshot(page, "api-phone");
}

// A page of no origin of the service's (about:blank) reads a read route.
async function otherOriginsRead({base, newPage}) {
  const page = await newPage("elsewhere");
  await page.setContent("<p>a widget elsewhere</p>");
  const reply = await page.evaluate(async (url) => {
    const r = await fetch(url);
    return {status: r.status, body: await r.json()};
  }, base + "/api/v1/terms/animal");
  check(reply.status === 200 && reply.body.term === "animal", "the widget read " + JSON.stringify(reply));
}

browserTest("publishing", {
  relations,
  steps: {
    "addresses are kept": addressesAreKept,
    "alternates are fetched": alternatesAreFetched,
    "labels lead to terms": labelsLead,
    "the API page": apiPage,
    "other origins read": otherOriginsRead,
  },
});
