// Adds to the pages, which work without it: suggestions as the visitor
// types into a search field.
"use strict";

function termHref(text) {
  return "/term/" + encodeURIComponent(text);
}

// A term's text as the pages show it: control characters, which fonts do
// not draw, spelled \xNN and set apart from the text around them.
function showTerm(element, text) {
  if (text === "") {
    element.textContent = "(the empty term)";
    return;
  }
  text.split(/([\u0000-\u001f\u007f])/).forEach((part, i) => {
    if (i % 2 === 0) {
      if (part !== "") element.append(part);
      return;
    }
    const mark = document.createElement("span");
    mark.className = "byte";
    mark.textContent = "\\x" + part.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0");
    element.append(mark);
  });
}

function setUpSuggestions(input) {
  const list = document.getElementById(input.dataset.suggest);
  if (!list) return;
  let pending = null;
  let shown = "";
  input.addEventListener("input", () => {
    const q = input.value;
    if (pending) pending.abort();
    if (q === "") {
      list.hidden = true;
      return;
    }
    pending = new AbortController();
    fetch("/api/v1/search?limit=10&mode=prefix&q=" + encodeURIComponent(q), {signal: pending.signal})
      .then((reply) => (reply.ok ? reply.json() : {terms: []}))
      .then((body) => {
        shown = q;
        list.replaceChildren();
        for (const term of body.terms) {
          const item = document.createElement("li");
          const link = document.createElement("a");
          link.href = termHref(term);
          showTerm(link, term);
          item.appendChild(link);
          list.appendChild(item);
        }
        list.hidden = body.terms.length === 0;
      })
      .catch(() => {});
  });
  input.addEventListener("keydown", (event) => {
    if (event.key === "Escape") list.hidden = true;
    if (event.key === "ArrowDown" && !list.hidden) {
      const first = list.querySelector("a");
      if (first) {
        event.preventDefault();
        first.focus();
      }
    }
  });
  list.addEventListener("keydown", (event) => {
    const links = Array.from(list.querySelectorAll("a"));
    const at = links.indexOf(document.activeElement);
    if (event.key === "ArrowDown" && at + 1 < links.length) {
      event.preventDefault();
      links[at + 1].focus();
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      (at > 0 ? links[at - 1] : input).focus();
    } else if (event.key === "Escape") {
      list.hidden = true;
      input.focus();
    }
  });
  return shown;
}

document.querySelectorAll("input[data-suggest]").forEach(setUpSuggestions);

// The hierarchy as a WAI-ARIA tree: one tab stop, arrow keys to move, open
// and close, Enter to follow a term's link; narrower terms are fetched
// when a term is first opened, and a term already above on its branch is
// marked as closing a cycle instead of opening again.
function percentEncode(text) {
  let out = "";
  for (const byte of new TextEncoder().encode(text)) {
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

document.querySelectorAll("[role=tree]").forEach(setUpTree);

// A picture wider or taller than its box opens on the page's own term:
// the box scrolls to bring that term's node to its middle.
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

document.querySelectorAll(".picture-scroll[data-term]").forEach(centrePicture);
