-- wrk's script for one case of the web phase: each request's path is the
-- case's template with {t} replaced by a term p<i> picked at random among
-- the table's terms, so that no cache answers most of them. The last line
-- of the output is the case's CSV fields:
--   requests,non2xx,errors,seconds,throughput_rps,p50_us,p99_us
--
--   wrk ... -s bench/web.lua URL -- TEMPLATE TERMS

local template, terms
local threads = 0

function setup(thread)
  threads = threads + 1
  thread:set("seed", threads)
end

function init(args)
  template = args[1]
  terms = tonumber(args[2])
  math.randomseed(seed or 1)
end

function request()
  local term = "p" .. math.random(0, terms - 1)
  return wrk.format("GET", (template:gsub("{t}", term)))
end

function done(summary, latency)
  local e = summary.errors
  local seconds = summary.duration / 1e6
  io.write(string.format("row:%d,%d,%d,%.3f,%.1f,%d,%d\n", summary.requests, e.status,
    e.connect + e.read + e.write + e.timeout, seconds, summary.requests / seconds,
    latency:percentile(50), latency:percentile(99)))
end
