// Holds every reply that the API tests received (tests/web records them)
// against the service's OpenAPI document: each must belong to a route and
// a status that the document describes, with a content type it names, and
// each JSON body must be valid against the schema given there (JSON Schema
// 2020-12, Ajv). Every operation whose success is JSON must have been seen
// succeeding, and the log must hold replies at all, so that a run that
// recorded nothing cannot pass.
//
// Usage: node check_replies.mjs OPENAPI_JSON REPLY_LOG..., with ajv in
// node_modules of the folder that ONTOLOGIE_OPENAPI_PACKAGES names (ctest
// sets it). Exits 77 (skipped) without the packages, or without a log when
// the tests had no database, unless ONTOLOGIE_TEST_REQUIRE_DB=1.
import fs from "node:fs";
import path from "node:path";
import {createRequire} from "node:module";
import {fileURLToPath} from "node:url";

const env = process.env;
const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(path.resolve(env.ONTOLOGIE_OPENAPI_PACKAGES || here), "/"));
const [documentPath, ...logPaths] = process.argv.slice(2);

function skip(message) {
  if (env.ONTOLOGIE_TEST_REQUIRE_DB === "1") {
    console.error("check_replies: " + message);
    process.exit(1);
  }
  console.log("check_replies: skipped: " + message);
  process.exit(77);
}

let Ajv2020;
let addFormats;
try {
  Ajv2020 = require("ajv/dist/2020").default;
  addFormats = require("ajv-formats").default;
} catch (error) {
  skip("ajv is not installed here (scripts/install-deps web)");
}
for (const logPath of logPaths) {
  if (!fs.existsSync(logPath) || fs.statSync(logPath).size === 0) {
    if (!env.ONTOLOGIE_DB_HOST) skip("no replies recorded: the API tests had no database");
    console.error("check_replies: no replies recorded in " + logPath);
    process.exit(1);
  }
}

const document = JSON.parse(fs.readFileSync(documentPath, "utf8"));
const ajv = new Ajv2020({strict: false, allErrors: true});
addFormats(ajv);
ajv.addSchema(document, "openapi.json");

// A JSON pointer into the document, as Ajv takes it.
const pointer = (tokens) => "openapi.json#/" +
  tokens.map((t) => encodeURIComponent(String(t).replace(/~/g, "~0").replace(/\//g, "~1"))).join("/");

// Follows a local $ref ("#/components/responses/X") to what it names and
// the tokens of where that is.
function resolved(object, tokens) {
  while (object && typeof object.$ref === "string") {
    tokens = object.$ref.replace(/^#\//, "").split("/").map((t) => t.replace(/~1/g, "/").replace(/~0/g, "~"));
    object = tokens.reduce((node, token) => node[token], document);
  }
  return [object, tokens];
}

// The routes, each matched on the raw path's segments: a {name} is any one
// segment, any other segment itself.
const operations = [];
for (const [template, item] of Object.entries(document.paths)) {
  const segments = template.split("/");
  for (const method of ["get", "put", "post", "patch", "delete"]) {
    if (!item[method]) continue;
    operations.push({template, method, segments, operation: item[method], succeeded: false});
  }
}

function operationFor(method, target) {
  const raw = target.split("?")[0].split("/");
  const wanted = method === "head" ? "get" : method;
  return operations.find((op) => op.method === wanted && op.segments.length === raw.length &&
    op.segments.every((segment, i) => /^\{.+\}$/.test(segment) || segment === raw[i]));
}

const problems = [];
let replies = 0;
let validated = 0;
const lines = logPaths.flatMap((logPath) => fs.readFileSync(logPath, "utf8").split("\n"));
for (const line of lines) {
  if (!line) continue;
  const reply = JSON.parse(line);
  ++replies;
  const name = reply.method + " " + reply.target + " " + reply.status;
  const op = operationFor(reply.method.toLowerCase(), reply.target);
  const status = String(reply.status);
  let response;
  let tokens;
  if (!op) {
    // A path of no route: the 404 that the document's x-unmatched-path describes.
    if (status !== "404" || !document["x-unmatched-path"]) {
      problems.push(name + ": no route of the document");
      continue;
    }
    [response, tokens] = [document["x-unmatched-path"], ["x-unmatched-path"]];
  } else {
    const base = ["paths", op.template, op.method, "responses"];
    const described = op.operation.responses[status] ? status : (op.operation.responses.default ? "default" : null);
    if (!described) {
      problems.push(name + ": status not described for " + op.method.toUpperCase() + " " + op.template);
      continue;
    }
    [response, tokens] = resolved(op.operation.responses[described], base.concat([described]));
  }
  const type = (reply.content_type || "").split(";")[0].trim().toLowerCase();
  const body = Buffer.from(reply.body_base64, "base64");
  if (!response.content) {
    if (body.length > 0 && reply.method !== "HEAD") problems.push(name + ": a body where the document describes none");
    continue;
  }
  if (!response.content[type]) {
    problems.push(name + ": content type " + type + " not described (" + Object.keys(response.content).join(", ") + ")");
    continue;
  }
  if (type === "application/json" || type.endsWith("+json")) {
    let value;
    try {
      value = JSON.parse(body.toString("utf8"));
    } catch (error) {
      problems.push(name + ": not JSON: " + error.message);
      continue;
    }
    const validate = ajv.getSchema(pointer(tokens.concat(["content", type, "schema"])));
    if (!validate(value)) {
      problems.push(name + ": " + ajv.errorsText(validate.errors, {dataVar: "body"}));
      continue;
    }
    ++validated;
    if (op && status === "200") op.succeeded = true;
  }
}

// Every operation whose success is described as JSON was seen succeeding.
for (const op of operations) {
  const [success] = resolved(op.operation.responses["200"], []);
  const content = (success && success.content) || {};
  const json = Object.keys(content).some((type) => type === "application/json" || type.endsWith("+json"));
  if (json && !op.succeeded) problems.push(op.method.toUpperCase() + " " + op.template + ": no JSON reply with 200 was checked");
}

for (const problem of problems) console.error("FAIL: " + problem);
console.log(replies + " replies checked, " + validated + " JSON bodies valid against their schemas, " +
  operations.length + " operations in the document, " + problems.length + " problems");
process.exit(problems.length > 0 || replies === 0 ? 1 : 0);
