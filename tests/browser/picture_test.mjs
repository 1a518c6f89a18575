// A term's picture at a phone's, a tablet's and a desk's width: every node
// inside the picture's box (scaled to fit, or in a box that scrolls and
// says so), the text in the page's own face, no junction dot, and a cut
// neighbourhood's "+ N more" a link to the rest.
import {browserTest, check} from "./harness.mjs";

const rodents = ["beaver", "capybara", "chinchilla", "dormouse", "gerbil", "guinea pig", "hamster",
  "jerboa", "lemming", "marmot", "porcupine", "rabbit", "squirrel", "vole"];
// A term holding a right-to-left override, which must not turn the
// sentence it is named in.
const reversing = "a\u202eb reversed";
const relations = [
  ["mammal", "rodent"], ["animal", "mammal"], ...rodents.map((term) => ["rodent", term]),
  ["vertebrate", "fish"], ["fish", "salmon"], ["fish", reversing],
];

// Where each node of the picture lies against the box it is shown in,
// measured in the box's own scrolled content.
function placement(box) {
  const frame = box.getBoundingClientRect();
  const outside = [];
  for (const node of box.querySelectorAll("svg g.node")) {
    const r = node.getBoundingClientRect();
    const left = r.left - frame.left + box.scrollLeft - box.clientLeft;
    const top = r.top - frame.top + box.scrollTop - box.clientTop;
    const inside = left >= -0.5 && top >= -0.5 && left + r.width <= box.scrollWidth + 0.5 &&
      top + r.height <= box.scrollHeight + 0.5;
    if (!inside) outside.push(node.textContent.trim());
  }
  const svg = box.querySelector("svg");
  return {
    outside,
    nodes: box.querySelectorAll("svg g.node").length,
    scrolls: box.scrollWidth > box.clientWidth + 1,
    note: box.parentElement.querySelector(".scroll-note") !== null,
    scale: svg.getBoundingClientRect().width / svg.width.baseVal.value,
    pageFont: getComputedStyle(document.body).fontFamily,
    textFonts: Array.from(svg.querySelectorAll("text")).map((t) => getComputedStyle(t).fontFamily),
    attributeFonts: Array.from(svg.querySelectorAll("text")).map((t) => t.getAttribute("font-family")),
    dots: svg.querySelectorAll("ellipse, circle").length,
    more: Array.from(svg.querySelectorAll("g.more")).map((g) => {
      const link = g.querySelector("a");
      return {text: g.querySelector("text").textContent,
        href: link && (link.getAttribute("href") || link.getAttribute("xlink:href"))};
    }),
  };
}

async function everyWidth({browser, base, screenshot}) {
  for (const width of [390, 768, 1280]) {
    const context = await browser.newContext({viewport: {width, height: 900}});
    for (const term of ["rodent", "mammal", "salmon"]) {
      const page = await context.newPage();
      await page.goto(base + "/term/" + term);
      await page.waitForLoadState("networkidle");
      const found = await page.locator(".picture-scroll").evaluate(placement);
      const label = width + " px, " + term;
      check(found.nodes > 0, label + ": no nodes");
      check(found.outside.length === 0, label + ": nodes outside the picture's box: " + found.outside.join(", "));
      check(!found.scrolls || found.note, label + ": the box scrolls without saying so");
      check(found.scrolls || found.scale <= 1.001, label + ": the picture is scaled up, " + found.scale);
      check(found.textFonts.every((font) => font === found.pageFont), label + ": text not in the page's face: " +
        [...new Set(found.textFonts)].join(" | ") + " against " + found.pageFont);
      check(found.attributeFonts.every((font) => font.startsWith("system-ui")), label + ": the SVG names " +
        [...new Set(found.attributeFonts)].join(" | "));
      check(found.dots === 0, label + ": " + found.dots + " dots drawn");
      if (term === "rodent") {
        check(found.more.length === 1 && found.more[0].text === "+ 6 more" &&
          found.more[0].href === "/term/rodent#narrower-heading", label + ": the cut is " + JSON.stringify(found.more));
        check(found.nodes === 8 + 2 + 1, label + ": " + found.nodes + " nodes, not eight rodents, mammal, rodent and the cut");
      } else {
        check(found.more.length === 0, label + ": a cut where nothing is left out");
      }
      await screenshot(page, "picture-" + term + "-" + width);
      await page.close();
    }
    await context.close();
  }
}

// The cut's link leads to the list of the rest.
async function followTheCut({base, newPage}) {
  const page = await newPage("the cut");
  await page.goto(base + "/term/mammal?down=2");
  await Promise.all([page.waitForURL("**/term/rodent#narrower-heading"), page.locator("svg g.more").click()]);
  const listed = await page.locator("section[aria-labelledby=narrower-heading] .terms a").count();
  check(listed === rodents.length, "the cut led to a list of " + listed + " rodents");
  await page.close();
}

// The caption names the term, and reads left to right after it all the same.
async function captionKeepsItsOrder({base, newPage}) {
  const page = await newPage("a caption after an override");
  await page.goto(base + "/term/" + encodeURIComponent(reversing));
  const order = await page.locator("figure figcaption").evaluate((caption) => {
    const at = (word) => {
      const walker = document.createTreeWalker(caption, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const i = node.data.indexOf(word);
        if (i < 0) continue;
        const range = document.createRange();
        range.setStart(node, i);
        range.setEnd(node, i + word.length);
        return range.getBoundingClientRect();
      }
      return null;
    };
    const first = at("with");
    const last = at("down.");
    return {first: first && [first.left, first.top], last: last && [last.left, last.top]};
  });
  check(order.first && order.last && (order.first[1] < order.last[1] ||
    (order.first[1] === order.last[1] && order.first[0] < order.last[0])),
  "the caption after the override reads backwards: " + JSON.stringify(order));
  await page.close();
}

browserTest("picture", {
  relations,
  steps: {
    "every node inside the picture at every width": everyWidth,
    "+ N more leads to the rest": followTheCut,
    "a caption after an override": captionKeepsItsOrder,
  },
});
