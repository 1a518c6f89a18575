// Finding terms: the suggestions under a search field as a WAI-ARIA
// combobox, with replies held back so that they arrive late and out of
// order, as a fast typist on a busy service meets them.
import {browserTest, check, until} from "./harness.mjs";

const relations = [
  ["animal", "pet"], ["animal", "puppy"], ["animal", "pumpkin seed eater"], ["pet", "puppy"],
];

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
    "a late reply to an earlier keystroke": lateEarlierReply,
    "an arrow key before the reply": arrowBeforeReply,
    "Escape keeps the text": escapeKeepsText,
  },
});
