// Lists that say how many they hold and lead to the rest: a term's
// narrower terms paged to the last one, in the page and the API, its
// ancestors and descendants, the index's bar of the initials that occur,
// each target at least 24 by 24 pixels, and a deep branch of the tree.
import {browserTest, check, targets} from "./harness.mjs";

// "wide" has 250 narrower terms, two and a half pages of them; a chain of
// four hangs under n0.
const narrower = Array.from({length: 250}, (_, i) => "n" + String(i).padStart(3, "0"));
const relations = [
  ["top", "wide"], ...narrower.map((term) => ["wide", term]),
  ["n000", "c1"], ["c1", "c2"], ["c2", "c3"], ["c3", "c4"],
  // A branch 25 levels deep.
  ...Array.from({length: 24}, (_, i) => ["deep" + i, "deep" + (i + 1)]),
  ["top", "Zebra"], ["top", "7up"], ["top", "(brackets)"], ["top", "~tilde"],
];

// The terms of a list followed through its "Next" links, and the texts of
// the first page's heading and range.
async function followNext(page, url, items, next) {
  await page.goto(url);
  const seen = [];
  for (let pages = 0; pages < 20; ++pages) {
    seen.push(...await page.locator(items).allTextContents());
    const link = page.locator(next);
    if (await link.count() === 0) break;
    await Promise.all([page.waitForLoadState("load"), link.click()]);
    await page.waitForLoadState("networkidle");
  }
  return seen;
}

async function narrowerPaged({base, newPage}) {
  const page = await newPage("narrower paged");
  await page.goto(base + "/term/wide");
  const heading = await page.locator("#narrower-heading").textContent();
  check(heading === "Narrower terms 250", "the narrower heading says " + JSON.stringify(heading));
  const range = await page.locator("#narrower-heading ~ .range").textContent();
  check(range === "1 to 100 of 250:", "the first page's range: " + range);
  const seen = await followNext(page, base + "/term/wide", "section[aria-labelledby=narrower-heading] .terms a",
    "section[aria-labelledby=narrower-heading] .pager a[rel=next]");
  check(seen.length === 250, "the pages of narrower terms hold " + seen.length + ", not 250");
  check(JSON.stringify(seen) === JSON.stringify(narrower), "the pages did not list n000 to n249 in order, once each");
  check(seen[seen.length - 1] === "n249", "the next links did not reach the last narrower term");
  // The API pages the same by key.
  let reply = await (await fetch(base + "/api/v1/terms/wide")).json();
  check(reply.narrower_count === 250 && reply.narrower.length === 250 && !reply.narrower_truncated,
    "the term's API lists " + reply.narrower.length + " of " + reply.narrower_count);
  const api = [];
  let url = base + "/api/v1/terms/wide/narrower?limit=100";
  for (let pages = 0; pages < 10 && url; ++pages) {
    reply = await (await fetch(url)).json();
    api.push(...reply.narrower.map((n) => n.term));
    check(reply.truncated === Boolean(reply.next), "truncated and next disagree");
    url = reply.next ? base + "/api/v1/terms/wide/narrower?limit=100&after=" +
      encodeURIComponent(reply.next.after) + "&after_id=" + reply.next.after_id : null;
  }
  check(JSON.stringify(api) === JSON.stringify(narrower), "the API's pages by key did not reach n249 once each");
  await page.close();
}

async function ancestorsAndDescendants({base, newPage}) {
  const page = await newPage("ancestors and descendants");
  await page.goto(base + "/term/c4");
  await Promise.all([page.waitForURL("**/term/c4/ancestors"), page.click("text=Every term above it")]);
  const up = await page.locator("main .reached a").allTextContents();
  check(JSON.stringify(up) === JSON.stringify(["c3", "c2", "c1", "n000", "wide", "top"]), "the ancestors of c4: " + up);
  check(await page.locator("main p").first().textContent() === "6 ancestors, nearest first.",
    "the ancestors' count: " + await page.locator("main p").first().textContent());
  const down = await followNext(page, base + "/term/top/descendants", "main .reached a", ".pager a[rel=next]");
  const total = 1 + narrower.length + 4 + 4;  // wide, its narrower terms, the chain, and four more
  await page.goto(base + "/term/top/descendants");
  check(await page.locator("main p").first().textContent() === total + " descendants, nearest first.",
    "the descendants' count: " + await page.locator("main p").first().textContent());
  check(down.length === total && new Set(down).size === total, "the descendants' pages hold " + down.length + " terms");
  check(down[down.length - 1] === "c4", "the last descendant is " + down[down.length - 1]);
  await page.close();
}

async function letterBar({browser, base}) {
  const expected = ["C", "D", "N", "T", "W", "Z", "0–9", "Other"];
  for (const width of [1280, 768, 390]) {
    const context = await browser.newContext({viewport: {width, height: 800}});
    const page = await context.newPage();
    await page.goto(base + "/index");
    if (width >= 768) {
      const letters = await page.locator(".letter-bar a").allTextContents();
      check(JSON.stringify(letters) === JSON.stringify(expected), width + ": the letter bar offers " + letters);
      const lines = await page.locator(".letter-bar a").evaluateAll((links) => new Set(links.map((a) => a.getBoundingClientRect().top)).size);
      check(lines <= 2, width + ": the letter bar takes " + lines + " lines");
      const small = await page.locator(".letter-bar a").evaluateAll((links) =>
        links.filter((a) => a.getBoundingClientRect().width < 24 || a.getBoundingClientRect().height < 24).map((a) => a.textContent));
      check(small.length === 0, width + ": letters smaller than 24 px: " + small);
    } else {
      check(await page.locator(".letter-bar").isHidden(), "390: the letter bar shows beside its one control");
      const options = await page.locator("#jump-initial option").allTextContents();
      check(JSON.stringify(options) === JSON.stringify(expected), "390: the control offers " + options);
      const box = await page.locator("#jump-initial").boundingBox();
      check(box.height >= 24 && box.width >= 24, "390: the control is " + box.width + "x" + box.height);
      await page.selectOption("#jump-initial", "w");
      await Promise.all([page.waitForURL("**/index?initial=w"), page.click(".letter-jump button")]);
      check(await page.locator("main .terms a").first().textContent() === "wide", "the jump to W did not start at wide");
    }
    // Digits and other initials, case-folded.
    await page.goto(base + "/index?initial=0");
    check(await page.locator("main .terms a").first().textContent() === "7up", "0–9 did not start at 7up");
    await page.goto(base + "/index?initial=other");
    const others = await page.locator("main .terms a").allTextContents();
    check(JSON.stringify(others) === JSON.stringify(["(brackets)", "~tilde"]), "the other initials list " + others);
    check(await page.locator("main h2").textContent() === "2 terms begin with neither a letter nor a digit",
      "the other initials' heading: " + await page.locator("main h2").textContent());
    await page.goto(base + "/index?initial=z");
    check(await page.locator("main .terms a").first().textContent() === "Zebra", "Z did not start at Zebra");
    await targets(page, width + " px, the index");
    await context.close();
  }
}

// A deep branch of the tree, at every width, keeps to the screen's width,
// with the term it was opened at marked.
async function deepTree({browser, base}) {
  for (const width of [390, 768, 1280]) {
    const context = await browser.newContext({viewport: {width, height: 800}});
    const page = await context.newPage();
    await page.goto(base + "/tree?at=deep24");
    const wide = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    check(wide <= 0, width + " px: the tree 25 levels deep is " + wide + " px wider than the screen");
    const here = page.locator("[role=treeitem][aria-current=page]");
    check(await here.textContent() === "deep24", width + " px: the tree marks " + await here.textContent());
    const box = await here.boundingBox();
    check(box.x + box.width <= width, width + " px: the marked term runs past the screen");
    const style = await here.evaluate((e) => {
      const s = getComputedStyle(e);
      return {weight: Number(s.fontWeight), bar: parseFloat(s.borderLeftWidth)};
    });
    check(style.weight >= 600 && style.bar >= 3, width + " px: the current term is marked only by " + JSON.stringify(style));
    // Open, closed or a leaf, every other label keeps one weight.
    const weights = await page.locator("[role=treeitem]:not([aria-current])").evaluateAll((items) =>
      [...new Set(items.map((e) => getComputedStyle(e).fontWeight))]);
    check(weights.length === 1, width + " px: the tree's labels have the weights " + weights);
    await context.close();
  }
}

browserTest("lists", {
  relations,
  steps: {
    "a next link reaches the last narrower term": narrowerPaged,
    "ancestors and descendants counted and paged": ancestorsAndDescendants,
    "the letter bar": letterBar,
    "a deep branch of the tree": deepTree,
  },
});
