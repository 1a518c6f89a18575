// Adds to the pages, which work without it: suggestions as the visitor
// types into a search field, the tree that opens in place, the menu that
// folds the header on a phone, and pictures that keep a legible size.
// Deferred: it runs once the page is parsed, before it is first shown.
"use strict";

document.documentElement.classList.add("js");

function termHref(text) {
  return "/term/" + percentEncode(text);
}

// A term's bytes from its text in the JSON, where each byte that is not
// UTF-8 comes as a lone surrogate, U+DC80 to U+DCFF.
function strayByte(char) {
  const code = char.codePointAt(0);
  return code >= 0xdc80 && code <= 0xdcff ? code - 0xdc00 : -1;
}

function termBytes(text) {
  const bytes = [];
  const encoder = new TextEncoder();
  for (const char of text) {
    const stray = strayByte(char);
    if (stray >= 0) {
      bytes.push(stray);
    } else {
      bytes.push(...encoder.encode(char));
    }
  }
  return bytes;
}

// A term's text as the pages show it: control characters, which fonts do
// not draw, and stray bytes spelled \xNN and set apart from the text
// around them.
function showTerm(element, text) {
  if (text === "") {
    element.textContent = "(the empty term)";
    return;
  }
  text.split(/([\u0000-\u001f\u007f]|[\udc80-\udcff])/u).forEach((part, i) => {
    if (i % 2 === 0) {
      if (part !== "") element.append(part);
      return;
    }
    const mark = document.createElement("span");
    mark.className = "byte";
    const stray = strayByte(part);
    const byte = stray >= 0 ? stray : part.charCodeAt(0);
    mark.textContent = "\\x" + byte.toString(16).toUpperCase().padStart(2, "0");
    element.append(mark);
  });
}

// The suggestions as a WAI-ARIA combobox: the focus stays in the field
// while the arrow keys move through the list (aria-activedescendant),
// Enter follows the chosen term, Escape closes the list and keeps the
// text. Replies come back in any order; only the one for the text in the
// field now may fill the list, so a slow reply to an earlier keystroke
// can neither replace it nor move the choice. An arrow key pressed before
// that reply has come is kept and applied when it comes.
function setUpSuggestions(input) {
  const list = document.getElementById(input.dataset.suggest);
  if (!list) return;
  input.setAttribute("role", "combobox");
  input.setAttribute("aria-autocomplete", "list");
  input.setAttribute("aria-expanded", "false");
  input.setAttribute("aria-controls", list.id);
  list.setAttribute("role", "listbox");
  let pending = null;
  let shownFor = null;  // the text the list's options were found for
  let active = -1;      // the chosen option, -1 for none
  let wanted = 0;       // arrow steps taken while the list was not yet for the text

  const options = () => Array.from(list.children);
  const fresh = () => shownFor === input.value;

  function choose(index) {
    const all = options();
    active = index;
    all.forEach((option, i) => option.setAttribute("aria-selected", String(i === index)));
    if (index < 0) {
      input.removeAttribute("aria-activedescendant");
      return;
    }
    input.setAttribute("aria-activedescendant", all[index].id);
    all[index].scrollIntoView({block: "nearest"});
  }

  function close() {
    list.hidden = true;
    input.setAttribute("aria-expanded", "false");
    choose(-1);
  }

  function open() {
    if (list.children.length === 0) return;
    list.hidden = false;
    input.setAttribute("aria-expanded", "true");
  }

  function step(by) {
    const count = options().length;
    if (count === 0) return;
    open();
    if (by > 0) choose(active + 1 < count ? active + 1 : 0);
    else choose(active > 0 ? active - 1 : active === 0 ? -1 : count - 1);
  }

  function show(q, terms) {
    const keep = fresh() && active >= 0 ? options()[active].dataset.term : null;
    list.replaceChildren();
    terms.forEach((term, i) => {
      const option = document.createElement("li");
      option.id = list.id + "-" + i;
      option.setAttribute("role", "option");
      option.setAttribute("aria-selected", "false");
      option.dataset.term = term;
      showTerm(option, term);
      list.appendChild(option);
    });
    shownFor = q;
    active = -1;
    if (terms.length === 0) {
      close();
      wanted = 0;
      return;
    }
    open();
    const kept = keep === null ? -1 : terms.indexOf(keep);
    if (kept >= 0) choose(kept);
    else if (wanted > 0) choose(Math.min(wanted, terms.length) - 1);
    else choose(-1);
    wanted = 0;
  }

  function ask() {
    const q = input.value;
    if (pending) pending.abort();
    pending = null;
    wanted = 0;
    if (q === "") {
      shownFor = null;
      list.replaceChildren();
      close();
      return;
    }
    const controller = new AbortController();
    pending = controller;
    fetch("/api/v1/search?limit=10&mode=prefix&q=" + encodeURIComponent(q), {signal: controller.signal})
      .then((reply) => (reply.ok ? reply.json() : {terms: []}))
      .then((body) => {
        // A reply for another text than the field's, or one overtaken by
        // a later request, is dropped.
        if (pending !== controller || input.value !== q) return;
        pending = null;
        show(q, body.terms);
      })
      .catch(() => {});
  }

  function follow(option) {
    window.location.href = termHref(option.dataset.term);
  }

  input.addEventListener("input", ask);
  input.addEventListener("keydown", (event) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      if (fresh()) step(event.key === "ArrowDown" ? 1 : -1);
      else if (event.key === "ArrowDown") wanted += 1;
    } else if (event.key === "Enter" && fresh() && !list.hidden && active >= 0) {
      event.preventDefault();
      follow(options()[active]);
    } else if (event.key === "Escape") {
      // A search field's own Escape would empty it.
      event.preventDefault();
      wanted = 0;
      close();
    }
  });
  input.addEventListener("blur", () => {
    wanted = 0;
    close();
  });
  // The field keeps the focus while a pointer picks an option.
  list.addEventListener("mousedown", (event) => event.preventDefault());
  list.addEventListener("click", (event) => {
    const option = event.target.closest("[role=option]");
    if (option) follow(option);
  });
}

// The header's sections behind one button on a phone; the style sheet
// folds them only where this runs.
function setUpMenu(button) {
  const nav = document.getElementById(button.getAttribute("aria-controls"));
  if (!nav) return;
  button.hidden = false;
  button.addEventListener("click", () => {
    const open = button.getAttribute("aria-expanded") !== "true";
    button.setAttribute("aria-expanded", String(open));
    nav.classList.toggle("open", open);
  });
}

// The hierarchy as a WAI-ARIA tree: one tab stop, arrow keys to move, open
// and close, Enter to follow a term's link; narrower terms are fetched
// when a term is first opened, and a term already above on its branch is
// marked as closing a cycle instead of opening again.
function percentEncode(text) {
  let out = "";
  for (const byte of termBytes(text)) {
    const c = String.fromCharCode(byte);
    out += /[A-Za-z0-9\-._~]/.test(c) ? c : "%" + byte.toString(16).toUpperCase().padStart(2, "0");
  }
  return out;
}

function plural(count, one, many) {
  return count + " " + (count === 1 ? one : many);
}

function visibleItems(tree) {
  return Array.from(tree.querySelectorAll("[role=treeitem]")).filter((item) => {
    for (let group = item.closest("[role=group]"); group; group = group.parentElement.closest("[role=group]")) {
      if (group.hidden) return false;
    }
    return true;
  });
}

function focusItem(tree, item) {
  for (const other of tree.querySelectorAll("[role=treeitem]")) other.tabIndex = -1;
  item.tabIndex = 0;
  item.focus();
}

function ancestorKeys(item) {
  const keys = [];
  for (let li = item.closest("li"); li; li = li.parentElement.closest("li")) {
    const own = li.querySelector(":scope > [role=treeitem]");
    if (own) keys.push(own.dataset.key);
  }
  return keys;
}

function childItem(term, level, above) {
  const li = document.createElement("li");
  li.setAttribute("role", "none");
  const toggle = document.createElement("span");
  toggle.className = "toggle";
  toggle.setAttribute("aria-hidden", "true");
  li.appendChild(toggle);
  const link = document.createElement("a");
  const key = percentEncode(term.term);
  link.setAttribute("role", "treeitem");
  link.href = "/term/" + key;
  link.tabIndex = -1;
  link.setAttribute("aria-level", String(level));
  link.dataset.key = key;
  link.dataset.api = "/api/v1/terms/" + key;
  showTerm(link, term.term);
  li.appendChild(link);
  const cycle = above.includes(key);
  if (term.narrower > 0 && !cycle) link.setAttribute("aria-expanded", "false");
  if (term.narrower > 0) {
    const count = document.createElement("span");
    count.className = "count";
    count.textContent = " " + plural(term.narrower, "narrower term", "narrower terms");
    li.appendChild(count);
  }
  if (cycle) {
    const mark = document.createElement("span");
    mark.className = "cycle";
    mark.textContent = " ↻ cycle: already above";
    li.appendChild(mark);
  }
  return li;
}

function openItem(tree, item) {
  if (item.getAttribute("aria-expanded") !== "false") return;
  const li = item.closest("li");
  const group = li.querySelector(":scope > [role=group]");
  item.setAttribute("aria-expanded", "true");
  if (group) {
    group.hidden = false;
    return;
  }
  const above = ancestorKeys(item);
  fetch(item.dataset.api)
    .then((reply) => {
      if (!reply.ok) throw new Error("status " + reply.status);
      return reply.json();
    })
    .then((body) => {
      const list = document.createElement("ul");
      list.setAttribute("role", "group");
      const level = Number(item.getAttribute("aria-level")) + 1;
      for (const term of body.narrower) list.appendChild(childItem(term, level, above));
      li.appendChild(list);
    })
    .catch(() => {
      item.setAttribute("aria-expanded", "false");
      window.location.href = "/tree?at=" + item.dataset.key;
    });
}

function closeItem(item) {
  const group = item.closest("li").querySelector(":scope > [role=group]");
  if (item.getAttribute("aria-expanded") !== "true" || !group) return false;
  item.setAttribute("aria-expanded", "false");
  group.hidden = true;
  return true;
}

function setUpTree(tree) {
  for (const link of tree.querySelectorAll(".open-link")) link.hidden = true;
  const items = tree.querySelectorAll("[role=treeitem]");
  if (items.length === 0) return;
  for (const item of items) item.tabIndex = -1;
  (tree.querySelector("[aria-current=page]") || items[0]).tabIndex = 0;

  tree.addEventListener("click", (event) => {
    if (!event.target.classList.contains("toggle")) return;
    const item = event.target.parentElement.querySelector(":scope > [role=treeitem]");
    if (!closeItem(item)) openItem(tree, item);
  });
  tree.addEventListener("keydown", (event) => {
    const item = event.target.closest("[role=treeitem]");
    if (!item) return;
    const shown = visibleItems(tree);
    const at = shown.indexOf(item);
    let handled = true;
    if (event.key === "ArrowDown" && at + 1 < shown.length) focusItem(tree, shown[at + 1]);
    else if (event.key === "ArrowUp" && at > 0) focusItem(tree, shown[at - 1]);
    else if (event.key === "Home") focusItem(tree, shown[0]);
    else if (event.key === "End") focusItem(tree, shown[shown.length - 1]);
    else if (event.key === "ArrowRight") {
      if (item.getAttribute("aria-expanded") === "false") openItem(tree, item);
      else if (item.getAttribute("aria-expanded") === "true" && at + 1 < shown.length) focusItem(tree, shown[at + 1]);
    } else if (event.key === "ArrowLeft") {
      if (!closeItem(item)) {
        const parent = item.closest("li").parentElement.closest("li");
        if (parent) focusItem(tree, parent.querySelector(":scope > [role=treeitem]"));
      }
    } else handled = false;
    if (handled) event.preventDefault();
  });
}


// A picture is scaled down to its box's width; where its text would then
// be smaller than this part of its size, it keeps its size instead, and
// the box scrolls, says so, and opens on the page's own term.
const kSmallestScale = 0.6;

function fitPicture(box) {
  const svg = box.querySelector("svg");
  if (!svg) return;
  const natural = svg.width.baseVal.value;
  if (natural <= 0 || box.clientWidth / natural >= kSmallestScale) return;
  box.classList.add("scrolls");
  const note = document.createElement("p");
  note.className = "scroll-note";
  note.textContent = "The picture is wider than this screen: scroll it sideways to see all of it.";
  box.after(note);
  centrePicture(box);
}

function centrePicture(box) {
  const here = box.dataset.term;
  for (const link of box.querySelectorAll("a")) {
    if ((link.getAttribute("href") || link.getAttribute("xlink:href")) !== here) continue;
    const node = link.getBoundingClientRect();
    const frame = box.getBoundingClientRect();
    // A node wider than the box shows the start of its text.
    const across = node.width > frame.width ? node.left - frame.left - 8 : node.left + node.width / 2 - (frame.left + frame.width / 2);
    box.scrollLeft += across;
    box.scrollTop += node.top + node.height / 2 - (frame.top + frame.height / 2);
    return;
  }
}

document.addEventListener("DOMContentLoaded", () => {
  document.querySelectorAll("input[data-suggest]").forEach(setUpSuggestions);
  document.querySelectorAll(".menu-toggle").forEach(setUpMenu);
  document.querySelectorAll("[role=tree]").forEach(setUpTree);
  document.querySelectorAll(".picture-scroll[data-term]").forEach(fitPicture);
});
