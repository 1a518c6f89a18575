// Finding terms: a search in any letter case, whose count matches the
// rows it pages through, and the suggestions under a search field as a
// WAI-ARIA combobox, with replies held back so that they arrive late and
// out of order, as a fast typist on a busy service meets them.
import {browserTest, check, until} from "./harness.mjs";

// 230 terms that begin with "ka" in one case or another, more than two
// pages of results.
const kas = Array.from({length: 230}, (_, i) => (i % 3 === 0 ? "Ka" : i % 3 === 1 ? "ka" : "KA") +
  String(i).padStart(3, "0"));
const relations = [
  ["animal", "pet"], ["animal", "puppy"], ["animal", "pumpkin seed eater"], ["pet", "puppy"],
  ["animal", "Salmon"], ["animal", "kangaroo"], ...kas.map((term) => ["kas", term]),
];

// The results of a search page, followed through its "Next" links: every
// term listed, and the heading of the first page.
async function allResults(page, url) {
  await page.goto(url);
  const heading = await page.locator("#results-heading").textContent();
  const terms = [];
  for (let pages = 0; pages < 20; ++pages) {
    terms.push(...await page.locator("main .terms a").allTextContents());
    const next = page.locator(".pager a[rel=next]");
    if (await next.count() === 0) break;
    await Promise.all([page.waitForURL("**/search?**"), next.click()]);
  }
  return {heading, terms};
}

// A search in another letter case finds the term, in the form, the
// suggestions and the API; case=exact keeps to the bytes.
async function anyLetterCase({base, newPage}) {
  const page = await newPage("letter case");
  await page.goto(base + "/search?q=salmon");
  check(await page.locator("main .terms a", {hasText: "Salmon"}).count() === 1, "salmon did not find Salmon");
  check(await page.locator("#results-heading").textContent() === "1 term begins with “salmon”",
    "the heading for salmon: " + await page.locator("#results-heading").textContent());
  await page.check("input[name=case]");
  await Promise.all([page.waitForURL("**/search?**case=exact**"), page.click("main form.search button[type=submit]")]);
  check(await page.locator("main .terms a").count() === 0, "the exact search for salmon found Salmon");
  check((await page.locator("#results-heading").textContent()).startsWith("No term begins with “salmon”"),
    "the exact search's heading: " + await page.locator("#results-heading").textContent());
  await page.goto(base + "/search?q=ALMO&mode=substring");
  check(await page.locator("main .terms a", {hasText: "Salmon"}).count() === 1, "ALMO contained found no Salmon");
  await page.goto(base + "/search?q=%5Esal.*N%24&mode=regex");
  check(await page.locator("main .terms a", {hasText: "Salmon"}).count() === 1, "^sal.*N$ matched no Salmon");
  await page.goto(base + "/");
  await page.locator("#home-q").pressSequentially("SALM");
  await page.keyboard.press("ArrowDown");
  const chosen = await until("a suggestion for SALM", () => activeOption(page, "#home-q"), 10);
  check(chosen === "Salmon", "SALM suggested " + chosen);
  const api = await (await fetch(base + "/api/v1/search?q=sAlMoN")).json();
  check(JSON.stringify(api.terms) === "[\"Salmon\"]", "the API's search for sAlMoN: " + JSON.stringify(api));
  await page.close();
}

// The count a search states is the number of rows its pages hold, each
// once; the pages say which rows they show.
async function countMatchesRows({base, newPage}) {
  const page = await newPage("counts");
  const {heading, terms} = await allResults(page, base + "/search?q=kA");
  const expected = kas.length + 2;  // kangaroo and kas too
  check(heading === expected + " terms begin with “kA”", "the heading says " + heading);
  check(terms.length === expected, "the pages hold " + terms.length + " rows, not " + expected);
  check(new Set(terms).size === terms.length, "a row came twice across the pages");
  check(terms.includes("ka229") && terms.includes("kangaroo") && terms.includes("Ka000"), "a term is missing from the pages");
  const sorted = [...terms].sort((a, b) => (a.toLowerCase() < b.toLowerCase() ? -1 : a.toLowerCase() > b.toLowerCase() ? 1 : 0));
  check(JSON.stringify(sorted) === JSON.stringify(terms), "the results are not in alphabetical order regardless of case");
  await page.goto(base + "/search?q=kA");
  check(await page.locator(".range").textContent() === "Terms 1 to 100:", "the first page's range: " + await page.locator(".range").textContent());
  const substring = await allResults(page, base + "/search?q=A1&mode=substring");
  const containing = kas.filter((term) => term.toLowerCase().includes("a1")).length;
  check(substring.heading === containing + " terms contain “A1”", "the substring heading says " + substring.heading);
  check(substring.terms.length === containing, "the substring pages hold " + substring.terms.length + " rows");
  await page.close();
}


// Holds back the suggestions' replies for the texts named, each for its
// number of milliseconds; the rest go through at once.
async function delaySuggestions(page, delays) {
  await page.route("**/api/v1/search?*", async (route) => {
    const q = new URL(route.request().url()).searchParams.get("q");
    if (delays[q]) await new Promise((resolve) => setTimeout(resolve, delays[q]));
    try {
      await route.continue();
    } catch (error) {
      // aborted by the page meanwhile
    }
  });
}

// The text of the option that the field's aria-activedescendant names, or null.
const activeOption = (page, field) => page.evaluate((selector) => {
  const input = document.querySelector(selector);
  const id = input.getAttribute("aria-activedescendant");
  return id ? document.getElementById(id).textContent : null;
}, field);

const optionTexts = (page, list) => page.locator(list + " [role=option]").allTextContents();

// The reply for what was typed first comes last: the list must stay the
// one for the whole text.
async function lateEarlierReply({base, newPage}) {
  const page = await newPage("a late earlier reply");
  await delaySuggestions(page, {"p": 1500});
  await page.goto(base + "/");
  await page.locator("#home-q").pressSequentially("pu");
  await until("the suggestions for pu", async () => (await optionTexts(page, "#home-suggestions")).includes("puppy"));
  await page.keyboard.press("ArrowDown");
  check(await activeOption(page, "#home-q") === "pumpkin seed eater", "ArrowDown did not choose the first suggestion for pu");
  // Past the time the held reply for "p" comes back.
  await page.waitForTimeout(2000);
  const shown = await optionTexts(page, "#home-suggestions");
  check(shown.every((text) => text.startsWith("pu")), "a late reply for p replaced the list: " + shown.join(", "));
  check(await activeOption(page, "#home-q") === "pumpkin seed eater", "a late reply moved the choice");
  check(await page.evaluate(() => document.activeElement.id) === "home-q", "the focus left the field");
  await page.keyboard.press("ArrowDown");
  check(await activeOption(page, "#home-q") === "puppy", "the second ArrowDown did not reach puppy");
  await Promise.all([page.waitForURL("**/term/puppy"), page.keyboard.press("Enter")]);
  await page.close();
}

// The keystroke comes before the reply for the text: the list on screen is
// still the one for "p", and the arrow must act on the one for "pu".
async function arrowBeforeReply({base, newPage}) {
  const page = await newPage("an arrow before the reply");
  await page.goto(base + "/");
  await page.locator("#home-q").pressSequentially("p");
  await until("the suggestions for p", async () => (await optionTexts(page, "#home-suggestions")).includes("pet"));
  await delaySuggestions(page, {"pu": 1500});
  await page.locator("#home-q").press("u");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  const chosen = await until("a choice in the list for pu", () => activeOption(page, "#home-q"), 10);
  check(chosen === "puppy", "two ArrowDowns before the reply chose " + chosen + ", not puppy");
  await Promise.all([page.waitForURL("**/term/puppy"), page.keyboard.press("Enter")]);
  await page.close();
}

// Escape closes the list and keeps the text; the combobox says so.
async function escapeKeepsText({base, newPage}) {
  const page = await newPage("escape");
  await page.goto(base + "/");
  const field = page.locator("#home-q");
  await field.pressSequentially("pu");
  await until("the list open", async () => (await field.getAttribute("aria-expanded")) === "true");
  check(await field.getAttribute("role") === "combobox", "the field is no combobox");
  check(await page.locator("#home-suggestions").getAttribute("role") === "listbox", "the list is no listbox");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Escape");
  check(await page.locator("#home-suggestions").isHidden(), "Escape did not close the list");
  check(await field.inputValue() === "pu", "Escape changed the text to " + JSON.stringify(await field.inputValue()));
  check(await field.getAttribute("aria-expanded") === "false", "aria-expanded stays true after Escape");
  check(await field.getAttribute("aria-activedescendant") === null, "a choice stays after Escape");
  // Enter with no choice searches for the text, as the form does.
  await Promise.all([page.waitForURL("**/search?q=pu"), page.keyboard.press("Enter")]);
  await page.close();
}

browserTest("search", {
  relations,
  steps: {
    "a search in another letter case": anyLetterCase,
    "a count matches the rows behind it": countMatchesRows,
    "a late reply to an earlier keystroke": lateEarlierReply,
    "an arrow key before the reply": arrowBeforeReply,
    "Escape keeps the text": escapeKeepsText,
  },
});
