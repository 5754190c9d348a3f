-- What the tests share: a small runner (Debian's LuaJIT has no test
-- framework of its own), and conversations with the library over pipes,
-- in this process or in a new luajit.
--
-- Each file adds its cases with test(name, function) and ends with
-- run(), which prints each failure and the closing line
-- "N passed, N failed" and exits with 1 when any failed.

local ffi = require("ffi")

local here = debug.getinfo(1, "S").source:match("^@(.*)/test/[^/]*$") or "."
do
  -- As an absolute path, for the commands run in other folders.
  local pipe = assert(io.popen("cd '" .. here:gsub("'", "'\\''") .. "' && pwd"))
  here = pipe:read("*l")
  pipe:close()
end
package.path = here .. "/?.lua;" .. package.path

local harness = { HERE = here }

pcall(ffi.cdef, [[
typedef struct FILE FILE;
extern FILE *stdin;
int pipe(int fds[2]);
int dup(int fd);
int dup2(int from, int to);
int close(int fd);
long write(int fd, const void *bytes, unsigned long count);
FILE *tmpfile(void);
int fileno(FILE *stream);
int fclose(FILE *stream);
int fseek(FILE *stream, long offset, int whence);
unsigned long fread(void *bytes, unsigned long size, unsigned long count, FILE *stream);
void clearerr(FILE *stream);
void __fpurge(FILE *stream);
int fflush(void *stream);
]])

local cases = {}

function harness.test(name, body)
  cases[#cases + 1] = { name, body }
end

-- Fails the case unless actual equals expected (tables compared item by
-- item, one level deep and by key).
function harness.equal(actual, expected, what)
  local same = actual == expected
  if type(actual) == "table" and type(expected) == "table" then
    same = true
    for key, value in pairs(expected) do
      same = same and actual[key] == value
    end
    for key in pairs(actual) do
      same = same and expected[key] ~= nil
    end
  end
  if not same then
    local function show(value)
      if type(value) ~= "table" then
        return string.format("%q", tostring(value))
      end
      local items = {}
      for key, item in pairs(value) do
        items[#items + 1] = tostring(key) .. "=" .. string.format("%q", tostring(item))
      end
      table.sort(items)
      return "{" .. table.concat(items, ", ") .. "}"
    end
    error(string.format("%s: got %s, expected %s", what or "value", show(actual), show(expected)), 2)
  end
end

function harness.truthy(value, what)
  if not value then
    error((what or "condition") .. " does not hold", 2)
  end
end

-- Runs call() with typed as all of standard input; returns what call
-- returned (its first value) and what was printed through C's stdout.
function harness.converse(typed, call)
  local C = ffi.C
  local fds = ffi.new("int[2]")
  assert(C.pipe(fds) == 0)
  assert(C.write(fds[1], typed, #typed) == #typed)
  C.close(fds[1])
  C.fflush(nil)
  local saved_in, saved_out = C.dup(0), C.dup(1)
  local printed = C.tmpfile()
  C.dup2(fds[0], 0)
  C.close(fds[0])
  -- A fresh C stream: nothing buffered, no end-of-file flag.
  C.clearerr(C.stdin)
  C.__fpurge(C.stdin)
  C.dup2(C.fileno(printed), 1)
  local ok, result = pcall(call)
  C.fflush(nil)
  C.dup2(saved_out, 1)
  C.dup2(saved_in, 0)
  C.close(saved_in)
  C.close(saved_out)
  C.fseek(printed, 0, 0)
  local chunks = {}
  local buffer = ffi.new("char[4096]")
  while true do
    local n = tonumber(C.fread(buffer, 1, 4096, printed))
    if n == 0 then
      break
    end
    chunks[#chunks + 1] = ffi.string(buffer, n)
  end
  C.fclose(printed)
  if not ok then
    error(result, 0)
  end
  return result, table.concat(chunks)
end

function harness.quoted(text)
  return "'" .. text:gsub("'", "'\\''") .. "'"
end

-- The shell command that runs code in a new luajit with this folder on
-- the module path.
function harness.luajit(code)
  return string.format("LUA_PATH=%s luajit -e %s", harness.quoted(here .. "/?.lua;;"), harness.quoted(code))
end

-- Runs a shell command with typed on its standard input (through a pipe);
-- returns its standard output and standard error, together.
function harness.shell(command, typed)
  local input = os.tmpname()
  local file = assert(io.open(input, "wb"))
  file:write(typed or "")
  file:close()
  local pipe = assert(io.popen(string.format("cat %s | %s 2>&1", harness.quoted(input), command)))
  local out = pipe:read("*a")
  pipe:close()
  os.remove(input)
  return out
end

function harness.run()
  local passed, failed = 0, 0
  for _, case in ipairs(cases) do
    local ok, problem = xpcall(case[2], debug.traceback)
    if ok then
      passed = passed + 1
      print("ok: " .. case[1])
    else
      failed = failed + 1
      print("FAILED: " .. case[1] .. "\n  " .. tostring(problem):gsub("\n", "\n  "))
    end
  end
  print(string.format("%d passed, %d failed", passed, failed))
  os.exit(failed == 0 and 0 or 1)
end

return harness
