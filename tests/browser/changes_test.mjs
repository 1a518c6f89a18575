// The record of changes in the pages: /changes with its filters and its
// pages by key, an entry's page, a removed term's page (410), and the
// latest changes on the home page and on a term's page; all of it as plain
// links and forms, so it is read here with JavaScript off.
import {browserTest, check} from "./harness.mjs";

const relations = [["animal", "mammal"], ["mammal", "dog"], ["mammal", "cat"]];

// A page without JavaScript, watched like the harness's own.
async function plainPage(t, name) {
  const context = await t.browser.newContext({javaScriptEnabled: false});
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(String(error)));
  page.on("console", (message) => {
    // The refusals that the steps ask for show as failed loads.
    if (message.type() === "error" && !/status of (404|410)/.test(message.text())) problems.push(message.text());
  });
  page.checkClean = () => check(problems.length === 0, name + ": " + problems.join("; "));
  page.done = async () => {
    page.checkClean();
    await context.close();
  };
  return page;
}

const texts = (page, selector) => page.locator(selector).allTextContents();

// axe and a screenshot of a page as a browser with JavaScript shows it
// (axe runs as a script, which the plain pages have not).
async function looked(t, path, name, status = 200) {
  const page = await t.newPage(name, status === 200 ? "" : t.base + path);
  const reply = await page.goto(t.base + path);
  check(reply.status() === status, name + ": status " + reply.status());
  await t.axe(page, name);
  await t.screenshot(page, name);
  await page.close();
}

async function changesPage(t) {
  t.sql("SET @ontologie_user = 'alice';\n" +
        "DELETE FROM termy WHERE Term = 'cat';\n" +
        "UPDATE termy SET Term = 'hound' WHERE Term = 'dog';\n");
  const page = await plainPage(t, "changes");
  const reply = await page.goto(t.base + "/changes");
  check(reply.status() === 200, "/changes: status " + reply.status());
  const changes = await texts(page, ".change");
  check(/Renamed dog \(removed\) to hound/.test(changes[0]), "newest first: " + changes[0]);
  check(/removed 1 term and 1 relation/.test(changes[1]), "the removal: " + changes[1]);
  const heads = await texts(page, ".change-head");
  check(heads[0].includes("alice") && heads[0].includes("own SQL"), "who and which program: " + heads[0]);
  // A term gone since is marked, and still a link to its page.
  const removed = page.locator(".change-rows a.removed", {hasText: "cat"}).first();
  check(await removed.count() === 1, "cat is not marked as removed");
  check(await removed.getAttribute("href") === "/term/cat", "cat's link");
  const kept = await page.locator(".change-rows a:not(.removed)", {hasText: "mammal"}).count();
  check(kept > 0, "mammal, still stored, is not shown as a plain link");
  await looked(t, "/changes", "changes");

  // The form filters without a script.
  await page.fill("#changes-term", "cat");
  await Promise.all([page.waitForURL("**/changes?term=cat*"), page.click("form.search button")]);
  const aboutCat = await texts(page, ".change");
  check(aboutCat.length === 3 && /removed 1 term and 1 relation/.test(aboutCat[0]),
    "the changes of cat: " + aboutCat.join(" | "));
  await page.goto(t.base + "/changes?by=alice");
  check((await texts(page, ".change")).length === 2, "alice's changes");
  await page.done();
}

async function pagedByKey(t) {
  let statements = "";
  for (let i = 0; i < 60; i++) statements += `INSERT INTO termy (Term) VALUES ('t${i}');\n`;
  t.sql(statements);
  const page = await plainPage(t, "pages");
  await page.goto(t.base + "/changes");
  const first = await texts(page, ".change-head a");
  check(first.length === 50, "fifty entries a page: " + first.length);
  await Promise.all([page.waitForURL("**/changes?before=*"), page.click("a[rel=next]")]);
  const second = await texts(page, ".change-head a");
  check(second.length > 0 && second[0] === "Entry " + (Number(first[49].split(" ")[1]) - 1),
    "the next page starts after the last: " + first[49] + " then " + second[0]);
  await page.done();
}

async function removedTermPage(t) {
  const page = await plainPage(t, "removed");
  const reply = await page.goto(t.base + "/term/cat");
  check(reply.status() === 410, "a removed term's page: status " + reply.status());
  const message = await page.locator("main .message").textContent();
  check(/^Removed on \d{4}-\d\d-\d\d \d\d:\d\d UTC by alice/.test(message), "removed when and by whom: " + message);
  await looked(t, "/term/cat", "removed-term", 410);
  const renamed = await page.goto(t.base + "/term/dog");
  check(renamed.status() === 410, "a renamed term's old page: status " + renamed.status());
  check(await page.locator("main a", {hasText: "hound"}).count() === 1, "the old page does not name hound");
  const missing = await page.goto(t.base + "/term/never");
  check(missing.status() === 404, "a term never stored: status " + missing.status());
  await page.done();
}

async function latestChanges(t) {
  const page = await plainPage(t, "latest");
  await page.goto(t.base + "/term/mammal");
  const onTerm = await texts(page, "#changes-heading + .changes .change");
  check(onTerm.length === 5 && /removed 1 term and 1 relation/.test(onTerm[0]), "mammal's latest change: " + onTerm[0]);
  await looked(t, "/term/mammal", "term-changes");
  await page.goto(t.base + "/");
  check((await texts(page, "#changes-heading + .changes .change")).length === 5, "the home page's latest five");
  await looked(t, "/", "home-changes");
  const entry = await page.locator("#changes-heading + .changes .change-head a").first().getAttribute("href");
  const reply = await page.goto(t.base + entry);
  check(reply.status() === 200, "an entry's page: status " + reply.status());
  check(/^Entry \d+$/.test(await page.locator("main h1").textContent()), "the entry's heading");
  await looked(t, entry, "entry");
  await page.done();
}

browserTest("changes", {
  relations,
  layout: "server",
  steps: {
    "the changes page": changesPage,
    "a removed term's page": removedTermPage,
    "the latest changes": latestChanges,
    "pages by key": pagedByKey,
  },
});
