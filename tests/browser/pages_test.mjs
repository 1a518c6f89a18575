// Drives the pages of a real `ontologie serve` in a real browser: search as
// the visitor types and by the form, the tree by keyboard alone, a
// breadcrumb followed, every page without JavaScript, no accessibility
// violations, no console errors, no script from the data run, the page of
// a database outage and the recovery after it. Screenshots of the main
// pages at desktop and phone width go to the folder given.
import {axe, browserTest, check, targets, termPath, until, watch, watchErrors} from "./harness.mjs";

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

const mainPages = [
  ["home", "/"],
  ["index", "/index"],
  ["search", "/search?q=do"],
  ["term", "/term/dog"],
  ["term-long", termPath(longName)],
  ["term-cycle", "/term/cycle%20two"],
  ["hostile", "/term/hostile"],
  ["hostile-term", termPath(hostile[1])],
  ["bytes-term", termPath(hostile[5])],
  ["tree", "/tree"],
  ["tree-open", "/tree?at=dog"],
  ["quality", "/quality"],
  ["common", "/common?a=dog&b=cat"],
  ["not-found", "/term/doge"],
  ["no-page", "/no/such/page"],
];

// What a reader must see on some pages, whatever the width: headings in
// words, no byte left to show as an empty box, the page's own term in view
// in its picture.
const headings = {
  "not-found": "No such term",
  "no-page": "No such page",
  "outage": "The database cannot be reached",
};

async function readable(page, name, label = name) {
  const wider = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  check(wider <= 0, label + ": the page is " + wider + " px wider than the screen");
  if (headings[name]) {
    const heading = await page.locator("main h1").textContent();
    check(heading === headings[name], label + ": the heading is " + JSON.stringify(heading));
  }
  const text = await page.locator("main").innerText();
  const unshown = text.match(/[\u0000-\u0008\u000b-\u001f\u007f\u2400-\u2426\ufffd]/u);
  check(unshown === null, label + ": a character no font draws: " + JSON.stringify(unshown && unshown[0]));
  if (name === "hostile") {
    const bytes = await page.locator("main .terms .byte").allTextContents();
    check(bytes.join(" ") === "\\xFF \\xFE \\x01 \\x1B \\x7F",
          label + ": the stray bytes and control characters are shown as " + bytes);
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

// The section of the site each page belongs to, which the header marks.
const sections = {index: "Index", tree: "Hierarchy", "tree-open": "Hierarchy", search: "Search",
  quality: "Quality", common: "Common generalisation"};

async function marksItsSection(page, name, label) {
  const current = await page.locator("header nav a[aria-current=page]").allTextContents();
  const expected = sections[name] ? [sections[name]] : [];
  check(JSON.stringify(current) === JSON.stringify(expected), label + ": aria-current marks " + JSON.stringify(current));
  const home = await page.locator("header .brand[aria-current=page]").count();
  check(home === (name === "home" ? 1 : 0), label + ": the brand's aria-current is " + home);
}

async function everyPage({browser, base, screenshot}) {
  for (const width of [["desktop", 1280, 800], ["tablet", 768, 1024], ["phone", 390, 844]]) {
    // The desktop pass lifts the pages' content security policy: escaping
    // alone must then keep every script from the data from running. The
    // phone pass keeps it.
    const context = await browser.newContext({viewport: {width: width[1], height: width[2]},
      bypassCSP: width[0] === "desktop"});
    for (const [name, target] of mainPages) {
      const page = await context.newPage();
      const expected = name === "not-found" || name === "no-page" ? 404 : 200;
      watch(page, name + " (" + width[0] + ")", expected === 200 ? "" : base + target);
      const reply = await page.goto(base + target);
      check(reply.status() === expected, name + ": status " + reply.status());
      await page.waitForLoadState("networkidle");
      check(await page.evaluate(() => window.__ran === undefined), name + ": a script from the data ran");
      await readable(page, name, name + " (" + width[0] + ")");
      await marksItsSection(page, name, name + " (" + width[0] + ")");
      await axe(page, name + " (" + width[0] + ")");
      await targets(page, name + " (" + width[0] + ")");
      if (width[0] === "phone") await phoneHeader(page, name);
      await screenshot(page, name + "-" + width[0]);
      await page.close();
    }
    await context.close();
  }
}

// On a phone: a header under 64 pixels, its sections behind the menu
// button, and one search field on the page at most.
async function phoneHeader(page, name) {
  const header = await page.locator("header.site-header").boundingBox();
  check(header.height < 64, name + " (phone): the header is " + header.height + " px high");
  const fields = await page.locator("input[type=search]").evaluateAll((inputs) => inputs.filter((i) => i.offsetParent !== null).length);
  check(fields <= 1, name + " (phone): " + fields + " search fields shown");
  const menu = page.locator(".menu-toggle");
  check(await page.locator("#site-nav").isHidden(), name + " (phone): the sections show before the menu opens");
  await menu.click();
  check(await menu.getAttribute("aria-expanded") === "true" && await page.locator("#site-nav").isVisible(),
    name + " (phone): the menu did not open");
  await menu.click();
}

async function withoutJavaScript({browser, base}) {
  const context = await browser.newContext({javaScriptEnabled: false});
  const page = await context.newPage();
  for (const [name, target] of mainPages) {
    const reply = await page.goto(base + target);
    const expected = name === "not-found" || name === "no-page" ? 404 : 200;
    check(reply.status() === expected, name + " without JavaScript: " + reply.status());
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

async function searchAsYouType({base, newPage}) {
  const page = await newPage("search as you type");
  await page.goto(base + "/");
  // The arrow may come before the reply for "pu": it then applies to the
  // list for "pu" once that comes, never to the one for "p".
  await page.locator("#home-q").pressSequentially("pu");
  await page.keyboard.press("ArrowDown");
  const chosen = await until("a suggestion chosen", () => page.evaluate(() => {
    const id = document.getElementById("home-q").getAttribute("aria-activedescendant");
    return id && document.getElementById(id).textContent;
  }), 10);
  check(chosen === "puppy", "ArrowDown chose " + chosen + ", not puppy");
  check(await page.evaluate(() => document.activeElement.id) === "home-q", "the focus left the field");
  await Promise.all([page.waitForURL("**/term/puppy"), page.keyboard.press("Enter")]);
  // And by the form, with Enter in the field.
  await page.goto(base + "/");
  await page.fill("#home-q", "cycle");
  await Promise.all([page.waitForURL("**/search?q=cycle"), page.press("#home-q", "Enter")]);
  const found = await page.locator("main a[href^='/term/cycle']").count();
  check(found === 2, "the search for cycle found " + found + " terms, not 2");
  await page.close();
}

async function treeByKeyboard({base, newPage}) {
  const page = await newPage("tree by keyboard");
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

async function followBreadcrumb({base, newPage}) {
  const page = await newPage("breadcrumb");
  await page.goto(base + "/term/puppy");
  const crumbs = page.locator("nav.paths ol.crumbs").first();
  check(await page.locator("nav.paths ol.crumbs").count() === 2, "puppy should have two paths to the top");
  await Promise.all([page.waitForURL("**/term/animal"), crumbs.locator("a", {hasText: "animal"}).click()]);
  check(await page.locator("main h1").textContent() === "animal", "the breadcrumb did not open animal");
  await page.close();
}

async function outage({browser, base, proxy, screenshot}) {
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
  await screenshot(page, "outage-desktop");
  await proxy.open();
  await until("recovery after the outage", async () => (await page.goto(base + "/term/dog")).status() === 200);
  check(await page.locator("main h1").textContent() === "dog", "after the outage the page is not dog's");
  await context.close();
}

browserTest("pages", {
  relations,
  steps: {
    "every page": everyPage,
    "without JavaScript": withoutJavaScript,
    "search as you type": searchAsYouType,
    "the tree by keyboard": treeByKeyboard,
    "a breadcrumb": followBreadcrumb,
    "the outage": outage,
  },
});
