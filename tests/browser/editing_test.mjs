// Editing in the browser, by keyboard alone: signing in, adding a term on
// the home page, relating terms (an existing one and a new one), a cycle
// refused with its path, renaming, removing a relation and a term, signing
// out; and the edit forms gone, and their writes refused, for a visitor who
// is not signed in and for a reader. Every page with forms is checked by
// axe, and a term holding markup stays text after an edit.
import {spawnSync} from "node:child_process";
import {browserTest, check, env, termPath} from "./harness.mjs";

// The floor of the password hash's cost keeps the sign-ins fast.
env.ONTOLOGIE_PASSWORD_MEMORY_MIB = "19";
const ontologie = process.argv[2];
const hostile = "<img src=x onerror=\"window.__ran=1\">";

function addUser(t, name, role) {
  const run = spawnSync(ontologie, ["user", "add", name, "--role", role],
    {input: "a long password\n", env: {...env, ONTOLOGIE_DB_NAME: t.database}, encoding: "utf8", timeout: 60000});
  if (run.status !== 0) throw new Error("ontologie user add: " + run.stderr);
}

async function text(page, selector) {
  return (await page.locator(selector).first().textContent()).replace(/\s+/g, " ").trim();
}

// Types into the field and sends its form with Enter, as a keyboard does.
async function submitWith(page, selector, value) {
  const field = page.locator(selector);
  await field.focus();
  await field.fill("");
  await page.keyboard.type(value);
  await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
}

// Moves the focus by Tab until it is on the element, and presses Enter.
async function tabToAndPress(page, selector, limit = 80) {
  const target = page.locator(selector).first();
  await page.locator("body").focus();
  for (let i = 0; i < limit; ++i) {
    await page.keyboard.press("Tab");
    if (await target.evaluate((element) => element === document.activeElement)) {
      await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
      return;
    }
  }
  throw new Error("Tab never reached " + selector);
}

async function signIn(page, base, name) {
  await page.goto(base + "/sign-in");
  await page.locator("#sign-in-name").focus();
  await page.keyboard.type(name);
  await page.keyboard.press("Tab");
  await page.keyboard.type("a long password");
  await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
}

// A write as a form of this site would send it, from the page's own
// origin, with whatever form token the page holds (none when signed out).
async function postFromPage(page, path, fields) {
  return page.evaluate(async ([path, fields]) => {
    const reply = await fetch(path, {method: "POST", body: new URLSearchParams(fields), redirect: "manual"});
    return reply.status;
  }, [path, fields]);
}

function termCount(t, term) {
  let found = "";
  const run = spawnSync(ontologie, ["terms"], {env: {...env, ONTOLOGIE_DB_NAME: t.database}, encoding: "utf8"});
  for (const line of run.stdout.split("\n")) if (line === term) found = line;
  return found === term ? 1 : 0;
}

browserTest("editing", {
  layout: "tool",
  relations: [["animal", "mammal"], ["mammal", "cat"], ["cat", "tiger"], ["hostile", hostile]],
  serveOptions: ["--edit"],
  steps: {
    "signed out, no edit form shows and no write is taken": async (t) => {
      addUser(t, "alice", "editor");
      addUser(t, "rita", "reader");
      const page = await t.newPage("signed out", t.base + "/terms");
      await page.goto(t.base + "/term/cat");
      check(await page.locator("form[method=post]").count() === 0, "a signed-out visitor sees edit forms");
      check(await page.locator("a[href^='/sign-in']").count() === 1, "no sign-in link");
      const status = await postFromPage(page, "/terms", {term: "intruder"});
      check(status === 403, "a write without a session got " + status);
      check(termCount(t, "intruder") === 0, "a write without a session was stored");
      await page.close();
    },

    "a reader signs in and still finds no edit form": async (t) => {
      const page = await t.newPage("reader", t.base + "/terms");
      await signIn(page, t.base, "rita");
      check((await text(page, "header .account")).includes("Signed in as rita (reader)"), "rita is not signed in");
      await page.goto(t.base + "/term/cat");
      check(await page.locator("main form[method=post]").count() === 0, "a reader sees edit forms");
      await page.goto(t.base + "/");
      check(await page.locator("#new-term").count() === 0, "a reader sees the form for a new term");
      const csrf = await page.locator("header input[name=csrf]").getAttribute("value");
      const status = await postFromPage(page, "/terms", {term: "intruder", csrf});
      check(status === 403, "a reader's write got " + status);
      check(termCount(t, "intruder") === 0, "a reader's write was stored");
      await page.close();
    },

    "an editor signs in by keyboard and edits": async (t) => {
      const page = await t.newPage("editor");
      await page.goto(t.base + "/sign-in");
      await t.axe(page, "sign-in page");
      await t.screenshot(page, "sign-in");
      await signIn(page, t.base, "alice");
      check((await text(page, "header .account")).includes("Signed in as alice (editor)"), "alice is not signed in");

      await submitWith(page, "#new-term", "lion");
      check(page.url().includes("/term/lion?done=created"), "adding a term led to " + page.url());
      check((await text(page, ".notice")).includes("Added this term"), "no notice of the new term");
      await t.axe(page, "term page with forms");
      await t.screenshot(page, "term-with-forms");

      await submitWith(page, "#add-broader", "cat");
      check((await text(page, ".notice")) === "Added cat as a broader term.", "no notice of the broader term");
      check((await text(page, "section[aria-labelledby=broader-heading] ul")).includes("cat"), "cat is not broader");

      // A new narrower term, its box ticked with the space bar.
      await page.locator("#add-narrower").focus();
      await page.keyboard.type("cub");
      await page.keyboard.press("Tab");
      await page.keyboard.press("Space");
      await page.keyboard.press("Tab");
      await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
      check((await text(page, ".notice")).includes("the new term cub"), "cub was not added as a new term");
      check(termCount(t, "cub") === 1, "cub is not stored");
    },

    "the Undo button takes the editor's last change back": async (t) => {
      const page = await t.newPage("undo");
      await signIn(page, t.base, "alice");
      await page.goto(t.base + "/term/tiger");
      await submitWith(page, "#add-narrower", "cub");
      check((await text(page, ".notice")) === "Added cub as a narrower term.", "cub is not narrower");
      await t.axe(page, "term page after an edit");
      await t.screenshot(page, "undo-offered");
      await tabToAndPress(page, ".notice-row button");
      check((await text(page, ".notice")).startsWith("Undid the change of entry"), "no notice of the undo");
      check(!(await text(page, "section[aria-labelledby=narrower-heading]")).includes("cub"),
        "cub is still narrower after the undo");
      // The record's page offers the editor's own entries to undo too.
      await submitWith(page, "#add-broader", "animal");
      await page.goto(t.base + "/changes");
      await t.axe(page, "changes with Undo buttons");
      await t.screenshot(page, "changes-undo");
      await tabToAndPress(page, "ol.changes li.change button");
      check((await text(page, ".notice")).startsWith("Undid the change of entry"), "no notice of the undo from /changes");
      await page.goto(t.base + "/term/tiger");
      check(!(await text(page, "section[aria-labelledby=broader-heading]")).includes("animal"),
        "animal is still broader after the undo from /changes");
    },

    "a relation that would close a cycle is refused with its path": async (t) => {
      const page = await t.newPage("cycle", t.base + "/term/mammal/broader");
      await signIn(page, t.base, "alice");
      await page.goto(t.base + "/term/mammal");
      await submitWith(page, "#add-broader", "tiger");
      check(await text(page, "main h1") === "Not changed", "the cycle was not refused");
      check(await text(page, ".cycle-path") === "tiger → cat → mammal → tiger",
        "the path shown: " + await text(page, ".cycle-path"));
      check((await text(page, ".refusal")).includes("would close the cycle"), "no reason shown");
      await t.axe(page, "cycle refused");
      await t.screenshot(page, "cycle-refused");
      await page.goto(t.base + "/term/mammal");
      check(!(await text(page, "section[aria-labelledby=broader-heading]")).includes("tiger"),
        "the cycle was stored");
    },

    "rename, remove a relation and remove a term, by keyboard": async (t) => {
      const page = await t.newPage("edits");
      await signIn(page, t.base, "alice");
      await page.goto(t.base + "/term/cub");
      await submitWith(page, "#rename", "cubs");
      check(page.url().includes("/term/cubs?done=renamed"), "the rename led to " + page.url());
      check((await text(page, ".notice")) === "Renamed from cub.", "no notice of the rename");

      await page.goto(t.base + "/term/lion");
      await tabToAndPress(page, "section[aria-labelledby=broader-heading] button");
      check((await text(page, ".notice")) === "Removed the relation to cat.", "the relation is not removed");

      await tabToAndPress(page, "a[href$='/remove']");
      check((await text(page, "main h1")) === "Remove lion?", "no confirmation page");
      check((await text(page, "main ul.relations")).includes("lion is broader than cubs"), "the confirmation lists no relation");
      await t.axe(page, "removal confirmation");
      await t.screenshot(page, "remove-confirmation");
      await tabToAndPress(page, "main button.danger");
      check((await text(page, ".notice")) === "Removed lion and its relations.", "no notice of the removal");
      check(termCount(t, "lion") === 0, "lion is still stored");
    },

    "a term holding markup stays text after an edit": async (t) => {
      const page = await t.newPage("markup");
      await signIn(page, t.base, "alice");
      await page.goto(t.base + termPath(hostile));
      await submitWith(page, "#add-narrower", "cat");
      check((await text(page, ".notice")) === "Added cat as a narrower term.", "the edit of the markup term failed");
      check(await text(page, "main h1") === hostile, "the markup term is not shown as text");
      check(await page.evaluate(() => window.__ran) === undefined, "the term's markup ran");
      check(await page.locator("main img").count() === 0, "the term's markup made an element");
    },

    "an admin manages the accounts by keyboard": async (t) => {
      addUser(t, "ada", "admin");
      const page = await t.newPage("accounts");
      await signIn(page, t.base, "ada");
      await tabToAndPress(page, "header a[href='/accounts']");
      check((await text(page, "main h1")) === "Accounts", "no accounts page");
      await t.axe(page, "accounts page");
      await t.screenshot(page, "accounts");
      await page.setViewportSize({width: 390, height: 844});
      const wider = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      check(wider <= 0, "390 px: the accounts page is " + wider + " px wider than the screen");
      await t.axe(page, "accounts page (390)");
      await t.screenshot(page, "accounts-phone");
      await page.setViewportSize({width: 1280, height: 720});
      await page.locator("#new-name").focus();
      await page.keyboard.type("carl");
      await page.keyboard.press("Tab");
      await page.keyboard.press("Tab");
      await page.keyboard.type("a long password");
      await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
      check((await text(page, ".notice")) === "Added carl.", "carl was not added");
      check((await text(page, "table.accounts")).includes("carl editor"), "carl is not listed as an editor");
      const row = page.locator("table.accounts tr", {hasText: "carl"});
      await row.locator("select").focus();
      await page.keyboard.press("Home");
      await row.locator("button", {hasText: "Set role"}).focus();
      await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
      check((await text(page, ".notice")) === "Changed the role of carl.", "carl's role is unchanged");
      check((await text(page, "table.accounts")).includes("carl reader"), "carl is not a reader now");
      await page.locator("table.accounts tr", {hasText: "carl"}).locator("button.danger").focus();
      await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
      check(!(await text(page, "table.accounts")).includes("carl"), "carl was not removed");
      // An admin keeps their own account: no form removes it.
      check(await page.locator("table.accounts tr", {hasText: "ada"}).locator("button.danger").count() === 0,
        "an admin is offered to remove their own account");
    },

    "signing out ends the editing": async (t) => {
      const page = await t.newPage("sign out");
      await signIn(page, t.base, "alice");
      await tabToAndPress(page, "header .account button");
      check(await page.locator("header .account button").count() === 0, "still signed in");
      await page.goto(t.base + "/term/cat");
      check(await page.locator("main form[method=post]").count() === 0, "edit forms after signing out");
    },
  },
});
