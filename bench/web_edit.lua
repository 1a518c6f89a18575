-- wrk's script for the edits of the web phase, through the JSON API with
-- an editor's token. Two cases:
--   add_term  POST /api/v1/terms {"term": "e<run>t<thread>x<n>"}: a new term
--             each, <run> the run's start in seconds
--   relate    POST /api/v1/terms/p<s>/broader/p<g>: a relation between two
--             terms of the preload's binary tree, g below s's parent, so
--             that it is no relation of the tree and, as every relation of
--             the tree and of this case leads from a lower number to a
--             higher one, never closes a cycle: each is checked all the
--             same, going up from p<g>. The requests are numbered across
--             the threads, and request k relates s, the (k mod H)th of the
--             lower half of the tree's H leaves and more, with a g that
--             differs for each round k div H: no pair comes twice.
-- The last line of the output is the case's CSV fields, as web.lua's.
--
--   wrk ... -s bench/web_edit.lua URL -- CASE TERMS TOKEN THREADS

local case, terms, token, run, stride
local threads = 0
local counter = 0

function setup(thread)
  threads = threads + 1
  thread:set("seed", threads)
end

function init(args)
  case = args[1]
  terms = tonumber(args[2])
  token = args[3]
  stride = tonumber(args[4])
  run = os.time()
  math.randomseed(run * 64 + (seed or 1))
end

-- The pair of request k.
local function pair(k)
  local half = math.floor(terms / 2)
  local s = half + k % half
  local parent = math.floor((s - 1) / 2)
  local round = math.floor(k / half)
  return (round * 7919 + s * 104729) % parent, s
end

function request()
  local headers = {["Authorization"] = "Bearer " .. token, ["Content-Type"] = "application/json"}
  if case == "add_term" then
    counter = counter + 1
    return wrk.format("POST", "/api/v1/terms", headers,
      string.format('{"term":"e%dt%dx%d"}', run, seed or 1, counter))
  end
  local g, s = pair(counter * stride + (seed or 1) - 1)
  counter = counter + 1
  return wrk.format("POST", string.format("/api/v1/terms/p%d/broader/p%d", s, g), headers, "")
end

function done(summary, latency)
  local e = summary.errors
  local seconds = summary.duration / 1e6
  io.write(string.format("row:%d,%d,%d,%.3f,%.1f,%d,%d\n", summary.requests, e.status,
    e.connect + e.read + e.write + e.timeout, seconds, summary.requests / seconds,
    latency:percentile(50), latency:percentile(99)))
end
