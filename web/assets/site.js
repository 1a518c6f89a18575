// Adds to the pages, which work without it: suggestions as the visitor
// types into a search field.
"use strict";

function termHref(text) {
  return "/term/" + encodeURIComponent(text);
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
          link.textContent = term === "" ? "(the empty term)" : term;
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
