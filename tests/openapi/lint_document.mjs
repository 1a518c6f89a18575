// Lints the service's OpenAPI document with Redocly's linter and its
// recommended rules (redocly.yaml beside this file); any error or warning
// fails. Usage: node lint_document.mjs OPENAPI_JSON, with @redocly/cli in
// node_modules of the folder that ONTOLOGIE_OPENAPI_PACKAGES names (ctest
// sets it). Exits 77 (skipped) when the packages are not installed.
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {fileURLToPath} from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const packages = process.env.ONTOLOGIE_OPENAPI_PACKAGES || here;
const redocly = path.join(packages, "node_modules", ".bin", "redocly");
const [document] = process.argv.slice(2);
if (!document) {
  console.error("usage: node lint_document.mjs OPENAPI_JSON");
  process.exit(2);
}
if (!fs.existsSync(redocly)) {
  console.log("lint_document: skipped: @redocly/cli is not installed here (scripts/install-deps web)");
  process.exit(77);
}
// No telemetry and no look-up of a newer version: the tests reach nothing
// but this machine.
const run = spawnSync(redocly, ["lint", document, "--config", path.join(here, "redocly.yaml"),
  "--format", "stylish", "--max-problems", "1000"], {
  encoding: "utf8",
  env: {...process.env, REDOCLY_TELEMETRY: "off", REDOCLY_SUPPRESS_UPDATE_NOTICE: "true"},
  timeout: 120000,
});
process.stdout.write(run.stdout || "");
process.stderr.write(run.stderr || "");
const output = (run.stdout || "") + (run.stderr || "");
if (run.status !== 0 || /warning/i.test(output.replace(/0 warnings?/g, ""))) {
  console.error("lint_document: the document has problems (status " + run.status + ")");
  process.exit(1);
}
console.log("lint_document: " + document + " passes");
