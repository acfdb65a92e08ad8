// The brush-script host: the sandboxed Lua states of the stroke engine, the
// preparation of a script for a stroke, its calls and the loader's queries.
#include "brush/brush_script.h"

#include "brush/brush_info.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"
#include "core/file_name_component.h"
#include "core/mem_buffer.h"
#include "core/text_convert.h"
#include "core/ui_utils.h"

#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vemo {

namespace {

// Limits of one state: its memory and its largest block (a string, or a
// table's array or hash part), the work of one call from the engine (the
// chunk, one main, one last or one query) in Lua instructions, and the size
// of a script file. Some single instructions work in C over a whole string
// (reading a long number text, comparing two long texts): the hook's
// interval times that work on the largest block is how far past its time a
// call can run, well under a second.
constexpr size_t kMemoryLimit = size_t(64) << 20;
constexpr size_t kBlockLimit = size_t(8) << 20;
constexpr long kInstructionBudget = 20000000;
constexpr int kHookInterval = 250;
constexpr size_t kMaxScriptBytes = size_t(1) << 20;
// Work done in C is charged in instruction units: a byte copied or made
// costs an eighth of one. The clock is read at every hook and, in between,
// after this much work charged by the library wrappers or the allocator.
constexpr double kBytesPerUnit = 8.0;
constexpr double kClockCheckUnits = 16384.0;

constexpr char kStoppedMessage[] = "brush script stopped: it ran too long";
constexpr char kStrokeStoppedMessage[] = "brush script stopped: the stroke ran too long";

std::atomic<TScriptClock> g_clock{nullptr};
std::atomic<int64_t> g_callLimitMs{TScriptTimeLimits().callMs};
std::atomic<int64_t> g_previewLimitMs{TScriptTimeLimits().previewMs};
std::atomic<int64_t> g_loadLimitMs{TScriptTimeLimits().loadMs};
std::atomic<int64_t> g_strokeLimitMs{TScriptTimeLimits().strokeMs};

int64_t clockNow()
{
    if (const TScriptClock clock = g_clock.load(std::memory_order_relaxed))
        return clock();
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The scripts that ran out of time, by their text and options: a preview
// does not run them again until one of the two changes.
std::mutex g_timedOutMutex;
std::unordered_set<uint64_t> g_timedOut;
constexpr size_t kMaxTimedOut = 4096;

void markTimedOut(uint64_t key)
{
    std::lock_guard<std::mutex> lock(g_timedOutMutex);
    if (g_timedOut.size() >= kMaxTimedOut)
        g_timedOut.clear();
    g_timedOut.insert(key);
}

bool isTimedOut(uint64_t key)
{
    std::lock_guard<std::mutex> lock(g_timedOutMutex);
    return g_timedOut.count(key) != 0;
}

uint64_t scriptKey(const CBrushInfo& brush, const std::string& text)
{
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](const void* data, size_t n) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    const std::wstring& file = brush.options.scriptFile;
    mix(file.data(), file.size() * sizeof(wchar_t));
    mix(text.data(), text.size());
    mix(brush.options.value, sizeof(brush.options.value));
    return h;
}

// Every state's own record, reached through its allocator: the memory it
// holds, what is left of the current call's budget and time, and its engine.
struct TScriptSandbox {
    CStrokeEngine* engine = nullptr;
    lua_State* lua = nullptr;
    size_t used = 0;
    long budget = kInstructionBudget;
    int64_t deadline = 0;
    // Work charged since the clock was last read.
    double unchecked = 0.0;
    // The script's key among the timed-out ones.
    uint64_t key = 0;
    // A call from the engine runs: the caps and the charges apply. Between
    // calls the host's own few pushes are never refused, so no allocation
    // can fail outside a protected call.
    bool running = false;
    // The running call is over its budget or its time.
    bool stopped = false;
    // What is left of the stroke's script time sets the call's deadline.
    bool strokeBound = false;
};

TScriptSandbox* sandboxOf(lua_State* lua)
{
    void* ud = nullptr;
    (void)lua_getallocf(lua, &ud);
    return static_cast<TScriptSandbox*>(ud);
}

void countHook(lua_State* lua, lua_Debug*);

// Once stopped, every later instruction fails too, so a script that catches
// the stop with pcall is stopped again at the next instruction outside it.
// The running thread (a coroutine's) stops at its next instruction as well.
void stopCall(TScriptSandbox* box, lua_State* running)
{
    box->stopped = true;
    box->budget = 0;
    lua_sethook(box->lua, &countHook, LUA_MASKCOUNT, 1);
    if (running && running != box->lua)
        lua_sethook(running, &countHook, LUA_MASKCOUNT, 1);
}

bool overTime(TScriptSandbox* box)
{
    box->unchecked = 0.0;
    return clockNow() >= box->deadline;
}

void countHook(lua_State* lua, lua_Debug*)
{
    TScriptSandbox* box = sandboxOf(lua);
    // Each thread counts by its own interval: a coroutine stopped in an
    // earlier call still counts every instruction until it is set back.
    box->budget -= lua_gethookcount(lua);
    if (!box->stopped && lua_gethookcount(lua) != kHookInterval)
        lua_sethook(lua, &countHook, LUA_MASKCOUNT, kHookInterval);
    if (box->stopped || box->budget <= 0 || overTime(box)) {
        stopCall(box, lua);
        luaL_error(lua, kStoppedMessage);
    }
}

// Work a library function does in C, out of the instruction count's reach:
// charged to the running call, which stops here when the work exceeds what
// it has left or its time is over.
void charge(lua_State* lua, double units)
{
    TScriptSandbox* box = sandboxOf(lua);
    if (!box->running)
        return;
    bool over = box->stopped || !(units < double(box->budget));
    if (!over) {
        box->budget -= long(units);
        box->unchecked += units;
        over = box->unchecked >= kClockCheckUnits && overTime(box);
    }
    if (over) {
        stopCall(box, lua);
        luaL_error(lua, kStoppedMessage);
    }
}

void* sandboxAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    TScriptSandbox* box = static_cast<TScriptSandbox*>(ud);
    if (nsize == 0) {
        std::free(ptr);
        box->used -= osize;
        return nullptr;
    }
    // Shrinking never fails; growing past the caps does, which Lua turns
    // into a memory error of the running call.
    if (nsize > osize && box->running) {
        if (nsize > kBlockLimit || box->used - osize + nsize > kMemoryLimit)
            return nullptr;
        // Making a block is work too: the operators that copy strings
        // (concatenation above all) are charged here. The allocator cannot
        // raise an error; past the budget or the clock the next instruction
        // does.
        const double units = double(nsize - osize) / kBytesPerUnit;
        box->budget -= long(units);
        box->unchecked += units;
        if (!box->stopped
            && (box->budget <= 0 || (box->unchecked >= kClockCheckUnits && overTime(box))))
            stopCall(box, nullptr);
    }
    void* p = std::realloc(ptr, nsize);
    if (p)
        box->used = box->used - osize + nsize;
    return p;
}

// A new call from the engine: the whole instruction budget and the call's
// time, within what is left of the engine's run. Gives the clock's time.
int64_t startCall(lua_State* lua)
{
    TScriptSandbox* box = sandboxOf(lua);
    box->budget = kInstructionBudget;
    box->stopped = false;
    box->unchecked = 0.0;
    const int64_t now = clockNow();
    box->deadline = now + g_callLimitMs.load(std::memory_order_relaxed) * 1000;
    box->strokeBound = false;
    if (box->engine) {
        const TScriptResources& res = box->engine->scriptResources();
        const int64_t run = res.runDeadline;
        if (run != 0 && run < box->deadline)
            box->deadline = run;
        const int64_t stroke =
            now + g_strokeLimitMs.load(std::memory_order_relaxed) * 1000 - res.strokeSpentUs;
        if (stroke < box->deadline) {
            box->deadline = stroke;
            box->strokeBound = true;
        }
    }
    lua_sethook(lua, &countHook, LUA_MASKCOUNT, kHookInterval);
    return now;
}

// Runs the function under nargs arguments as one call from the engine,
// under its budget and time. A call that is stopped gives the stop's
// message, whatever error it ended with (a memory error where the stop
// found the memory full, or the script's own after catching the stop), and
// marks the script as timed out; a run whose time is already over does not
// start.
int runCall(lua_State* lua, int nargs, int nresults)
{
    TScriptSandbox* box = sandboxOf(lua);
    const int64_t now = startCall(lua);
    if (now >= box->deadline) {
        lua_pop(lua, nargs + 1);
        box->stopped = true;
        lua_pushstring(lua, box->strokeBound ? kStrokeStoppedMessage : kStoppedMessage);
        markTimedOut(box->key);
        return LUA_ERRRUN;
    }
    box->running = true;
    const int status = lua_pcall(lua, nargs, nresults, 0);
    box->running = false;
    const int64_t end = clockNow();
    if (box->engine)
        box->engine->scriptResources().strokeSpentUs += end - now;
    if (status == 0 || !box->stopped)
        return status;
    const char* text = lua_tostring(lua, -1);
    if (box->strokeBound && end >= box->deadline) {
        lua_pop(lua, 1);
        lua_pushstring(lua, kStrokeStoppedMessage);
    } else if (!text || !std::strstr(text, kStoppedMessage)) {
        lua_pop(lua, 1);
        lua_pushstring(lua, kStoppedMessage);
    }
    markTimedOut(box->key);
    return status;
}

// Runs a script's text as a chunk of the state; 0 or the error status with
// its message on the stack.
int runChunk(lua_State* lua, const std::string& text, const std::string& chunkName)
{
    TScriptSandbox* box = sandboxOf(lua);
    box->running = true;
    const int status = luaL_loadbuffer(lua, text.data(), text.size(), chunkName.c_str());
    box->running = false;
    return status != 0 ? status : runCall(lua, 0, LUA_MULTRET);
}

// Lua's pattern matching runs in C, out of the instruction count's reach,
// and backtracks: each quantifier can multiply the work by the text's
// length. Before a match runs, its worst case over the text is charged to
// the call's budget: steps for every start position times the lengths each
// quantifier may take ("?" two); a match whose worst case exceeds what the
// call has left is refused, the way a loop running too long is stopped.
double patternWorstCase(const char* p, size_t lp, size_t n, bool plain)
{
    const double len = double(n) + 1.0;
    if (plain)
        return len;
    const bool anchored = lp > 0 && p[0] == '^';
    double cost = anchored ? 1.0 : len;
    for (size_t i = anchored ? 1 : 0; i < lp && cost < 1e30; ++i) {
        const char c = p[i];
        if (c == '%') {
            ++i;
            if (i < lp && p[i] == 'b') {
                i += 2;
                cost *= len; // a balance runs to the text's end at worst
            }
        } else if (c == '[') {
            ++i;
            if (i < lp && p[i] == '^')
                ++i;
            if (i < lp && p[i] == ']')
                ++i;
            while (i < lp && p[i] != ']')
                i += p[i] == '%' ? 2 : 1;
        } else if (c == '*' || c == '+' || c == '-') {
            cost *= len;
        } else if (c == '?') {
            cost *= 2.0;
        }
    }
    return cost;
}

// The library functions whose work in C grows with their arguments, and
// what each is charged before it runs.
enum TLibraryCharge : int {
    kChargeOutput, // only the strings it gives
    kChargeMatch,  // the pattern's worst case over the text
    kChargeFind,   // the same, or the text's length for a plain search
    kChargeRep,    // the string it will make
    kChargeSort,   // every comparison
    kChargeInsert, // the elements it moves
    kChargeRemove,
    kChargeConcat,  // the elements it joins
    kChargeCollect, // the whole heap
    kChargeNumber,  // the text it reads
};

double argNumber(lua_State* lua, int index, double fallback)
{
    return lua_isnumber(lua, index) ? lua_tonumber(lua, index) : fallback;
}

double stringLength(lua_State* lua, int index)
{
    return lua_type(lua, index) == LUA_TSTRING ? double(lua_objlen(lua, index)) : 0.0;
}

// A comparison of table.sort: upvalue 1 the script's comparator, or nil
// for the "<" that sort would use.
int chargedLess(lua_State* lua)
{
    charge(lua, 1.0 + (stringLength(lua, 1) + stringLength(lua, 2)) / (2.0 * kBytesPerUnit));
    if (lua_isnil(lua, lua_upvalueindex(1))) {
        lua_pushboolean(lua, lua_lessthan(lua, 1, 2));
        return 1;
    }
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_insert(lua, 1);
    lua_call(lua, lua_gettop(lua) - 1, 1);
    return 1;
}

void chargeBefore(lua_State* lua, int kind)
{
    const int args = lua_gettop(lua);
    switch (kind) {
    case kChargeMatch:
    case kChargeFind: {
        size_t n = 0, lp = 0;
        const char* text = lua_tolstring(lua, 1, &n);
        const char* pattern = lua_tolstring(lua, 2, &lp);
        if (!text || !pattern)
            break;
        const bool plain = kind == kChargeFind && lua_toboolean(lua, 4);
        const double cost = patternWorstCase(pattern, lp, n, plain);
        TScriptSandbox* box = sandboxOf(lua);
        if (!(cost < double(box->budget)))
            luaL_error(lua, "brush script stopped: a pattern too costly for its text");
        charge(lua, cost);
        break;
    }
    case kChargeRep: {
        // Each repetition costs a step even of an empty string.
        const double times = std::max(0.0, argNumber(lua, 2, 0.0));
        const double bytes = times * stringLength(lua, 1);
        if (bytes > double(kBlockLimit))
            luaL_error(lua, "brush script stopped: a string too long");
        charge(lua, times / 4.0 + bytes / kBytesPerUnit);
        break;
    }
    case kChargeSort:
        if (lua_type(lua, 1) == LUA_TTABLE
            && (args < 2 || lua_isnil(lua, 2) || lua_isfunction(lua, 2))) {
            const double n = double(lua_objlen(lua, 1));
            charge(lua, n);
            lua_settop(lua, 2);
            lua_pushcclosure(lua, &chargedLess, 1);
        }
        break;
    case kChargeInsert:
        if (lua_type(lua, 1) == LUA_TTABLE && args == 3) {
            const double end = double(lua_objlen(lua, 1)) + 1.0;
            charge(lua, std::max(0.0, end - argNumber(lua, 2, end)));
        }
        break;
    case kChargeRemove:
        // A position outside 1 .. the length moves nothing.
        if (lua_type(lua, 1) == LUA_TTABLE && args >= 2) {
            const double end = double(lua_objlen(lua, 1));
            charge(lua, std::max(0.0, end - std::max(1.0, argNumber(lua, 2, end))));
        }
        break;
    case kChargeConcat:
        if (lua_type(lua, 1) == LUA_TTABLE) {
            const double first = argNumber(lua, 3, 1.0);
            const double last = argNumber(lua, 4, double(lua_objlen(lua, 1)));
            const double count = std::max(0.0, last - first + 1.0);
            charge(lua, count * (1.0 + stringLength(lua, 2) / kBytesPerUnit));
        }
        break;
    case kChargeCollect:
        charge(lua, double(sandboxOf(lua)->used) / (2.0 * kBytesPerUnit));
        break;
    case kChargeNumber:
        charge(lua, stringLength(lua, 1) / kBytesPerUnit);
        break;
    default:
        break;
    }
}

// The wrapper of a library function: upvalue 1 the original, upvalue 2 its
// charge. What it charges before the call is the work the call will do in
// C; the strings it gives are charged after it.
int chargedLibraryCall(lua_State* lua)
{
    chargeBefore(lua, int(lua_tointeger(lua, lua_upvalueindex(2))));
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_insert(lua, 1);
    lua_call(lua, lua_gettop(lua) - 1, LUA_MULTRET);
    const int results = lua_gettop(lua);
    double bytes = 0.0;
    for (int i = 1; i <= results; ++i)
        bytes += stringLength(lua, i);
    if (bytes > 0.0)
        charge(lua, bytes / kBytesPerUnit);
    return results;
}

void wrapLibraryFunction(lua_State* lua, int table, const char* name, int kind)
{
    lua_getfield(lua, table, name);
    if (!lua_iscfunction(lua, -1)) {
        lua_pop(lua, 1);
        return;
    }
    lua_pushinteger(lua, kind);
    lua_pushcclosure(lua, &chargedLibraryCall, 2);
    lua_setfield(lua, table, name);
}

// Every function of the string and table libraries, and the base functions
// whose work grows with their arguments, go through the wrapper.
void chargeLibraries(lua_State* lua)
{
    const struct {
        const char* name;
        int kind;
    } special[] = {
        {"find", kChargeFind},     {"match", kChargeMatch},   {"gmatch", kChargeMatch},
        {"gsub", kChargeMatch},    {"rep", kChargeRep},       {"sort", kChargeSort},
        {"insert", kChargeInsert}, {"remove", kChargeRemove}, {"concat", kChargeConcat},
    };
    for (const char* library : {LUA_STRLIBNAME, LUA_TABLIBNAME}) {
        lua_getfield(lua, LUA_GLOBALSINDEX, library);
        const int table = lua_gettop(lua);
        std::vector<std::string> names;
        lua_pushnil(lua);
        while (lua_next(lua, table) != 0) {
            if (lua_type(lua, -2) == LUA_TSTRING)
                names.emplace_back(lua_tostring(lua, -2));
            lua_pop(lua, 1);
        }
        for (const std::string& name : names) {
            int kind = kChargeOutput;
            for (const auto& s : special)
                if (name == s.name)
                    kind = s.kind;
            wrapLibraryFunction(lua, table, name.c_str(), kind);
        }
        lua_pop(lua, 1);
    }
    wrapLibraryFunction(lua, LUA_GLOBALSINDEX, "collectgarbage", kChargeCollect);
    wrapLibraryFunction(lua, LUA_GLOBALSINDEX, "tonumber", kChargeNumber);
}

// The error handler of an xpcall, upvalue 1 the script's own. A stop is
// raised inside the count hook, and Lua runs the handler right there, where
// hooks are off: a handler that loops would then never be stopped. After a
// stop the handler is not run; the message goes on as it is.
int guardedHandler(lua_State* lua)
{
    if (sandboxOf(lua)->stopped)
        return 1;
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_insert(lua, 1);
    lua_call(lua, lua_gettop(lua) - 1, 1);
    return 1;
}

// pcall, xpcall and coroutine.resume (upvalue 1 the original) catch errors
// but never a stop: it goes on to the engine's call at once.
int guardedCatch(lua_State* lua)
{
    if (lua_toboolean(lua, lua_upvalueindex(2)) && lua_isfunction(lua, 2)) {
        lua_pushvalue(lua, 2);
        lua_pushcclosure(lua, &guardedHandler, 1);
        lua_replace(lua, 2);
    }
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_insert(lua, 1);
    lua_call(lua, lua_gettop(lua) - 1, LUA_MULTRET);
    if (sandboxOf(lua)->stopped) {
        lua_settop(lua, 0);
        lua_pushstring(lua, kStoppedMessage);
        lua_error(lua);
    }
    return lua_gettop(lua);
}

void guardCatcher(lua_State* lua, const char* library, const char* name, bool handler)
{
    if (library)
        lua_getfield(lua, LUA_GLOBALSINDEX, library);
    else
        lua_pushvalue(lua, LUA_GLOBALSINDEX);
    const int table = lua_gettop(lua);
    lua_getfield(lua, table, name);
    if (lua_iscfunction(lua, -1)) {
        lua_pushboolean(lua, handler ? 1 : 0);
        lua_pushcclosure(lua, &guardedCatch, 2);
        lua_setfield(lua, table, name);
    } else {
        lua_pop(lua, 1);
    }
    lua_pop(lua, 1);
}

void openLibrary(lua_State* lua, lua_CFunction open, const char* name)
{
    lua_pushcfunction(lua, open);
    lua_pushstring(lua, name);
    lua_call(lua, 1, 0);
}

void removeGlobal(lua_State* lua, const char* name)
{
    lua_pushnil(lua);
    lua_setfield(lua, LUA_GLOBALSINDEX, name);
}

// The message on the top of the stack, popped.
std::string popMessage(lua_State* lua)
{
    const char* text = lua_tostring(lua, -1);
    std::string message = text ? text : "brush script error (not a text)";
    lua_pop(lua, 1);
    return message;
}

// The script text a brush names: a file of the brush-script folder, else a
// shipped script of that name. False with the error text when there is none.
bool scriptText(const std::wstring& file, std::string& text, std::string& error)
{
    static const std::wstring kResource = L":/bs/";
    std::wstring name = file;
    if (name.compare(0, kResource.size(), kResource) == 0)
        name = name.substr(kResource.size());
    if (!isPlainFileName(name)) {
        error = "brush script refused: not a file name of the script folder: "
                + wstringToUtf8(file);
        return false;
    }
    const std::wstring folder = brushScriptFolder();
    CMemBuffer buffer;
    if (!folder.empty() && buffer.loadFile(folder + name)) {
        if (buffer.size() > kMaxScriptBytes) {
            error = "brush script too large: " + wstringToUtf8(name);
            return false;
        }
        text.assign(reinterpret_cast<const char*>(buffer.data()), buffer.size());
        return true;
    }
    if (const char* builtin = builtinBrushScript(name)) {
        text = builtin;
        return true;
    }
    error = "brush script cannot be read: " + wstringToUtf8(name);
    return false;
}

double brushScriptHostFiniteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

double brushScriptHostClampFinite(double v, double lo, double hi)
{
    v = brushScriptHostFiniteOr(v, lo);
    return v < lo ? lo : (v > hi ? hi : v);
}

// A query result as an int: truncated and saturated, 0 for what is no
// finite number.
int resultInt(lua_State* lua, int index)
{
    const double v = lua_tonumber(lua, index);
    return std::isfinite(v) ? saturateTrunc(v) : 0;
}

std::wstring resultText(lua_State* lua, int index)
{
    size_t n = 0;
    const char* s = lua_type(lua, index) == LUA_TSTRING ? lua_tolstring(lua, index, &n) : nullptr;
    return s ? utf8ToWString(std::string(s, n)) : std::wstring();
}

// Calls one query function of the prepared copy 0 with n results and
// reads them; the state stays open for the next query.
template <class Read>
bool callQuery(CStrokeEngine& engine, const char* global, int results, Read read)
{
    TScriptState& s = engine.scriptState(0);
    if (!s.ok || !s.lua)
        return false;
    lua_State* lua = s.lua;
    lua_getfield(lua, LUA_GLOBALSINDEX, global);
    const int status = runCall(lua, 0, results);
    if (status != 0) {
        engine.scriptResources().errorText = popMessage(lua);
        // A query stopped at a limit would be stopped again by every later
        // one: the loader's other queries of the state are not asked.
        if (status == LUA_ERRMEM || sandboxOf(lua)->stopped)
            s.ok = 0;
        return false;
    }
    read(lua);
    lua_pop(lua, results);
    return true;
}

// Runs one query of copy 0 on a state of its own: prepare, call, close.
template <class Read>
bool runQuery(CStrokeEngine& engine, const CPenStroke& stroke, const char* global, int results,
              Read read)
{
    engine.setCurrentCopy(0);
    const bool done = engine.prepareScript(stroke) && callQuery(engine, global, results, read);
    engine.closeScripts();
    return done;
}

std::string paramGlobal(int n)
{
    return "param" + std::to_string(n >= 0 && n <= 9 ? n + 1 : 1);
}

void readParam(lua_State* lua, std::wstring& name, int& min, int& max, int& def)
{
    name = resultText(lua, -4);
    int lo = resultInt(lua, -3), hi = resultInt(lua, -2);
    if (hi < lo)
        std::swap(lo, hi);
    min = lo < 0 ? 0 : lo;
    max = hi > 100 ? 100 : hi;
    def = resultInt(lua, -1);
}

void readDefaultSize(lua_State* lua, double& size, double& minimum)
{
    size = brushScriptHostClampFinite(lua_tonumber(lua, -2), 0.1, 2000.0);
    minimum = brushScriptHostClampFinite(lua_tonumber(lua, -1), 0.0, 1.0);
}

} // namespace

void setScriptClock(TScriptClock clock) { g_clock.store(clock, std::memory_order_relaxed); }

TScriptTimeLimits scriptTimeLimits()
{
    TScriptTimeLimits limits;
    limits.callMs = g_callLimitMs.load(std::memory_order_relaxed);
    limits.previewMs = g_previewLimitMs.load(std::memory_order_relaxed);
    limits.loadMs = g_loadLimitMs.load(std::memory_order_relaxed);
    limits.strokeMs = g_strokeLimitMs.load(std::memory_order_relaxed);
    return limits;
}

void setScriptTimeLimits(const TScriptTimeLimits& limits)
{
    g_callLimitMs.store(std::max<int64_t>(0, limits.callMs), std::memory_order_relaxed);
    g_previewLimitMs.store(std::max<int64_t>(0, limits.previewMs), std::memory_order_relaxed);
    g_loadLimitMs.store(std::max<int64_t>(0, limits.loadMs), std::memory_order_relaxed);
    g_strokeLimitMs.store(std::max<int64_t>(0, limits.strokeMs), std::memory_order_relaxed);
}

bool scriptTimedOut(const CBrushInfo& brush)
{
    std::string text, error;
    return brush.isScript() && scriptText(brush.options.scriptFile, text, error)
        && isTimedOut(scriptKey(brush, text));
}

void clearScriptTimeOuts()
{
    std::lock_guard<std::mutex> lock(g_timedOutMutex);
    g_timedOut.clear();
}

lua_State* openScriptLua(CStrokeEngine* engine)
{
    TScriptSandbox* box = new (std::nothrow) TScriptSandbox;
    if (!box)
        return nullptr;
    box->engine = engine;
    lua_State* lua = lua_newstate(&sandboxAlloc, box);
    if (!lua) {
        delete box;
        return nullptr;
    }
    box->lua = lua;
    startCall(lua);
    // Opening the libraries can only fail for memory, far below the cap.
    openLibrary(lua, luaopen_base, "");
    openLibrary(lua, luaopen_table, LUA_TABLIBNAME);
    openLibrary(lua, luaopen_string, LUA_STRLIBNAME);
    openLibrary(lua, luaopen_math, LUA_MATHLIBNAME);
    // Nothing that loads code (bytecode included) or reaches files, the
    // environment tables or raw userdata.
    for (const char* name : {"dofile", "loadfile", "load", "loadstring", "getfenv", "setfenv",
                             "newproxy", "print", "gcinfo"})
        removeGlobal(lua, name);
    lua_getfield(lua, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    lua_pushnil(lua);
    lua_setfield(lua, -2, "dump");
    lua_pop(lua, 1);
    chargeLibraries(lua);
    guardCatcher(lua, nullptr, "pcall", false);
    guardCatcher(lua, nullptr, "xpcall", true);
    guardCatcher(lua, "coroutine", "resume", false);
    registerBrushScriptApi(lua);
    return lua;
}

void closeScriptLua(lua_State* lua)
{
    if (!lua)
        return;
    TScriptSandbox* box = sandboxOf(lua);
    lua_close(lua);
    delete box;
}

CStrokeEngine* scriptEngineOf(lua_State* lua) { return lua ? sandboxOf(lua)->engine : nullptr; }

// ---- Engine members

const std::string& CStrokeEngine::scriptError() const { return m_script->errorText; }

// A preview runs on the interface thread: all its script calls together
// get the preview's time.
void CStrokeEngine::setScriptPreview(bool on)
{
    m_script->preview = on ? 1 : 0;
    m_script->runDeadline =
        on ? clockNow() + g_previewLimitMs.load(std::memory_order_relaxed) * 1000 : 0;
}

bool CStrokeEngine::prepareScript(const CPenStroke& stroke)
{
    const CBrushInfo* brush = stroke.brush();
    TScriptResources& res = *m_script;
    const int copy = m_currentCopy < 0 ? 0 : m_currentCopy;
    if (size_t(copy) >= m_scripts.size())
        m_scripts.resize(size_t(copy) + 1);
    const int w = targetWidth(), h = targetHeight();
    if (copy == 0) {
        closeScripts();
        res.strokeSpentUs = 0;
        res.drawMode = 0;
        res.guideMode = 0;
        m_scriptInterval = 0.0;
        res.width = 1.0;
        res.widthMax = 1.0;
        res.widthMin = 0.5;
        res.opacity = 1.0;
        for (int i = 0; i < 10; ++i)
            res.params[i] = brush ? brush->options.value[i] : 0;
        res.baseX = res.baseY = -1.0;
        if (brush && brush->scriptHasBasePoint()) {
            res.baseX = brush->options.baseX;
            res.baseY = brush->options.baseY;
        }
        const bool selection = m_target.selection != nullptr;
        switch (m_target.mode) {
        case kTarget32:
            if (selection || m_protectAlpha || m_eraseMode)
                (void)res.work32.resize(w, h);
            (void)res.work8.resize(w, h);
            break;
        case kTarget8:
            (void)res.work8.resize(w, h);
            break;
        case kTarget1:
            if (selection || m_eraseMode)
                (void)res.work1.resize(w, h);
            (void)res.work8.resize(w, h);
            break;
        default:
            break;
        }
    }
    TScriptState& s = m_scripts[size_t(copy)];
    s.close();
    s.logLines.clear();
    s.dirtyRect = TRect();
    (void)s.dirtyCells.resize(w, h, 128, true);
    res.errorText.clear();
    if (!brush || brush->options.scriptFile.empty())
        return false;
    std::string text;
    if (!scriptText(brush->options.scriptFile, text, res.errorText))
        return false;
    if (!text.empty() && text[0] == LUA_SIGNATURE[0]) {
        res.errorText = "brush script refused: precompiled chunks are not run";
        return false;
    }
    // A script that once ran out of time would only do so again: a
    // preview, on the interface thread, waits for it to change.
    const uint64_t key = scriptKey(*brush, text);
    if (res.preview && isTimedOut(key)) {
        res.errorText = kStoppedMessage;
        return false;
    }
    s.lua = openScriptLua(this);
    if (!s.lua) {
        res.errorText = "brush script: out of memory";
        return false;
    }
    sandboxOf(s.lua)->key = key;
    const std::string chunkName = "=" + wstringToUtf8(brush->options.scriptFile);
    if (runChunk(s.lua, text, chunkName) != 0) {
        res.errorText = popMessage(s.lua);
        return false;
    }
    lua_settop(s.lua, 0);
    s.ok = 1;
    return true;
}

void CStrokeEngine::closeScripts()
{
    for (TScriptState& s : m_scripts)
        s.close();
    TScriptResources& res = *m_script;
    res.work32.releaseAll();
    res.work8.releaseAll();
    res.work1.releaseAll();
}

bool CStrokeEngine::callScriptMain(int copy, double x, double y, double pressure)
{
    if (copy < 0 || size_t(copy) >= m_scripts.size())
        return false;
    TScriptState& s = m_scripts[size_t(copy)];
    if (!s.ok || !s.lua)
        return false;
    lua_getfield(s.lua, LUA_GLOBALSINDEX, "main");
    lua_pushnumber(s.lua, x);
    lua_pushnumber(s.lua, y);
    lua_pushnumber(s.lua, pressure);
    const int status = runCall(s.lua, 3, 1);
    if (status == 0) {
        lua_pop(s.lua, 1);
        return true;
    }
    m_script->errorText = popMessage(s.lua);
    // A call stopped at the state's memory cap, instruction budget or time
    // would be stopped there again at every later dab, each costing the
    // whole budget: the rest of the stroke goes without the script (the
    // next stroke prepares a fresh state).
    if (status == LUA_ERRMEM || sandboxOf(s.lua)->stopped)
        s.ok = 0;
    return false;
}

bool CStrokeEngine::testScript(const CPenStroke& stroke)
{
    m_currentCopy = 0;
    bool ok = prepareScript(stroke) && callScriptMain(0, 0.0, 0.0, 1.0);
    closeScripts();
    return ok;
}

bool CStrokeEngine::scriptParam(const CPenStroke& stroke, int n, std::wstring& name, int& min,
                                int& max, int& def)
{
    return runQuery(*this, stroke, paramGlobal(n).c_str(), 4,
                    [&](lua_State* lua) { readParam(lua, name, min, max, def); });
}

bool CStrokeEngine::scriptUseBase(const CPenStroke& stroke, bool& out)
{
    return runQuery(*this, stroke, "use_base", 1,
                    [&](lua_State* lua) { out = lua_toboolean(lua, -1) != 0; });
}

bool CStrokeEngine::scriptDefaultSize(const CPenStroke& stroke, double& size, double& minimum)
{
    return runQuery(*this, stroke, "default_size", 2,
                    [&](lua_State* lua) { readDefaultSize(lua, size, minimum); });
}

bool CStrokeEngine::scriptDefaultName(const CPenStroke& stroke, std::wstring& name)
{
    return runQuery(*this, stroke, "default_name", 1,
                    [&](lua_State* lua) { name = resultText(lua, -1); });
}

bool CStrokeEngine::runScriptLast(const CPenStroke& stroke, const TDabColor& colours, double x,
                                  double y, double pressure)
{
    const CBrushInfo* brush = stroke.brush();
    if (!brush)
        return false;
    if (firstDabPending(0)) {
        m_currentCopy = 0;
        (void)prepareScript(stroke);
    }
    TScriptResources& res = *m_script;
    res.foreground = colours.foreground;
    res.background = colours.background;
    res.opacity = brush->alpha;
    res.antiAlias = colours.antiAlias;
    res.width = res.widthMax = brush->currentSizeAt(1.0);
    res.widthMin = brush->currentSizeAt(0.0);
    pressure = brushScriptHostClampFinite(pressure, 0.0, 1.0);
    bool ran = false;
    for (size_t i = 0; i < m_scripts.size(); ++i) {
        TScriptState& s = m_scripts[i];
        if (!s.ok || !s.lua)
            continue;
        m_currentCopy = int(i);
        lua_getfield(s.lua, LUA_GLOBALSINDEX, "last");
        if (!lua_isfunction(s.lua, -1)) {
            lua_pop(s.lua, 1);
            return ran;
        }
        s.dirtyRect = TRect();
        s.dirtyCells.clear();
        lua_pushnumber(s.lua, x);
        lua_pushnumber(s.lua, y);
        lua_pushnumber(s.lua, pressure);
        if (runCall(s.lua, 3, 1) == 0)
            lua_pop(s.lua, 1);
        else
            res.errorText = popMessage(s.lua);
        // A draw mode set inside last applies to its own rebuild (the
        // rasteriser reads it from the resources).
        for (const TRect& r : s.dirtyCells.rowMergedRects())
            rasteriseRegion(*brush, colours, r);
        m_dirtyRect.unite(s.dirtyRect);
        m_dirtyCells.markFrom(s.dirtyCells);
        ran = true;
    }
    return ran;
}

void CStrokeEngine::markScriptRect(const TRect& rect)
{
    // Only what lies on the target can need a rebuild.
    TRect r;
    r.setIntersection(rect, TRect(0, 0, targetWidth(), targetHeight()));
    if (r.isNull())
        return;
    TScriptState& s = scriptState(m_currentCopy);
    s.dirtyRect.unite(r);
    s.dirtyCells.markRect(r);
}

// ---- The brush loader

std::string loadBrushScript(CBrushInfo& brush, bool setDefaultSize, bool setDefaultName,
                            bool wholeLoadLimit)
{
    if (!brush.isScript())
        return std::string();
    brush.options.count = 0;
    CPenStroke stroke;
    stroke.setBrush(&brush);
    TPenSample sample;
    sample.setPoint(0.0, 0.0, 1.0);
    stroke.addSample(sample);
    // One state, prepared once, answers every query: loading the script
    // and its libraries costs far more than a query does. What is reported
    // is whether the script loads and runs; a function the script leaves
    // out is no error.
    // The loader runs on the interface thread: the chunk and all the
    // queries together get the load's time.
    CStrokeEngine engine;
    if (wholeLoadLimit)
        engine.scriptResources().runDeadline =
            clockNow() + g_loadLimitMs.load(std::memory_order_relaxed) * 1000;
    engine.setCurrentCopy(0);
    (void)engine.prepareScript(stroke);
    const std::string error = engine.scriptError();
    for (int i = 0; i < CBrushOptions::kSlotCount; ++i) {
        std::wstring name;
        int lo = 0, hi = 0, def = 0;
        if (callQuery(engine, paramGlobal(i).c_str(), 4,
                      [&](lua_State* lua) { readParam(lua, name, lo, hi, def); })) {
            brush.options.label[i] = name;
            brush.options.min[i] = lo;
            brush.options.max[i] = hi;
            brush.options.value[i] = def;
            brush.options.def[i] = def;
            ++brush.options.count;
        }
    }
    clampScriptParams(brush.options);
    brush.options.usesBase = 0;
    bool usesBase = false;
    if (callQuery(engine, "use_base", 1, [&](lua_State* lua) { usesBase = lua_toboolean(lua, -1) != 0; }))
        brush.options.usesBase = usesBase ? 1 : 0;
    if (setDefaultSize) {
        double size = 10.0, ratio = 0.0;
        (void)callQuery(engine, "default_size", 2, [&](lua_State* lua) { readDefaultSize(lua, size, ratio); });
        brush.setRadius(size, true);
        brush.setMinRadius(ratio);
    }
    if (setDefaultName) {
        std::wstring name;
        if (callQuery(engine, "default_name", 1, [&](lua_State* lua) { name = resultText(lua, -1); }) &&
            !name.empty())
            brush.name = name;
    }
    engine.closeScripts();
    return error;
}

} // namespace vemo
