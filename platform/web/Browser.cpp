/*
 * Links the C++ side to the web page through small JavaScript functions embedded with Emscripten,
 * and replaces them with stubs in other builds. Strings coming from JavaScript are allocated on
 * the C++ heap, copied into a std::string by the wrapper and then freed there. State text goes the
 * other way: the page calls an exported C function, which asks the stored source and leaves the
 * freeing to the page. Decoding of the query is plain C++ outside the platform switch, so it
 * behaves the same in every build.
 */
#include "platform/web/Browser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/NumberFormat.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_ASYNC_JS(void, sd_wait_for_animation_frame, (), {
    await new Promise(resolve => requestAnimationFrame(resolve));
});

// The mkdir may fail because the folder exists already, hence the empty catch. syncfs(true) copies
// from IndexedDB into the mounted folder, and the C++ caller stays suspended until its callback
// runs. An error is logged but still resolves, otherwise start-up would hang forever.
EM_ASYNC_JS(void, sd_load_data, (const char* folder), {
    const path = UTF8ToString(folder);
    try { FS.mkdir(path); } catch (e) {}
    FS.mount(IDBFS, {}, path);
    await new Promise(resolve => FS.syncfs(true, err => {
        if (err) console.error("[web] reading saved data failed: " + err);
        resolve();
    }));
});

// Runs one sync at a time. Requests made during a sync only set a flag, so three of them lead to
// one more sync, which picks up all their changes. The saving flag must be cleared before the
// repeat call, or that call would merely set the flag again.
EM_JS(void, sd_save_data, (), {
    if (Module.sdSaving) { Module.sdSaveAgain = true; return; }
    Module.sdSaving = true;
    const done = err => {
        if (err) console.error("[web] saving data failed: " + err);
        Module.sdSaving = false;
        if (Module.sdSaveAgain) { Module.sdSaveAgain = false; _sd_save_data_again(); }
    };
    FS.syncfs(false, done);
});

// substring(1) drops the '?'; a page without a query gives an empty string. The extra byte holds
// the terminating zero, since lengthBytesUTF8 does not count it. The caller must free the result.
EM_JS(char*, sd_query_string, (), {
    const text = window.location.search.substring(1);
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// The driver under the page's WebGL context: the browser names WebGL itself ("WebKit WebGL") and
// tells the real one only behind WEBGL_debug_renderer_info.
EM_JS(char*, sd_graphics_driver, (), {
    const gl = Module.ctx || (typeof GLctx !== "undefined" ? GLctx : null);
    const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    const text = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || "") : "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

EM_JS(int, sd_page_width, (), { return window.innerWidth; });
EM_JS(int, sd_page_height, (), { return window.innerHeight; });

EM_JS(int, sd_open_url, (const char* url), {
    const text = UTF8ToString(url);
    if (!text.toLowerCase().startsWith("http://") && !text.toLowerCase().startsWith("https://"))
        return 0;
    window.open(text, "_blank", "noopener");
    return 1;
});
// The page's gameState(): the game's state as an object, read when asked.
EM_JS(void, sd_install_state, (), {
    Module.gameState = () => {
        const text = _sd_game_state();
        const state = JSON.parse(UTF8ToString(text));
        _free(text);
        return state;
    };
});
// clang-format on

namespace {
// A function-local static is built on first use, so the source exists whichever of its two users,
// the setter or sd_game_state, comes first.
std::function<std::string()>& StateSource() {
    static std::function<std::string()> source;
    return source;
}
}  // namespace

// Lets the JavaScript callback start another save. The C linkage gives it a predictable name and
// KEEPALIVE stops the linker from dropping a function that no C++ code calls.
extern "C" EMSCRIPTEN_KEEPALIVE void sd_save_data_again() {
    sd_save_data();
}

// The text is copied to malloc memory because the local string dies on return; the page frees it
// after parsing. Without a source the answer is the JSON text null, which still parses.
extern "C" EMSCRIPTEN_KEEPALIVE char* sd_game_state() {
    const std::string text = StateSource() ? StateSource()() : std::string("null");
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}
#endif

namespace Platform::Web {

namespace {

// One name or value of the query, URL-decoded; false with `error` at a bad escape.
bool Decode(const std::string& text, std::string& out, std::string& error) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else {
            // A digit beyond the end counts as -1, so a cut-off escape such as "%4" fails just
            // like a wrong digit.
            const int high = i + 1 < text.size() ? NumberFormat::HexDigit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? NumberFormat::HexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0) {
                error = "'%" + text.substr(i + 1, 2) + "' is not an escape (a '%' needs two hex digits)";
                return false;
            }
            // "%2F" gives 2 * 16 + 15 = 47, which is '/'. Escapes are decoded byte by byte, so a
            // UTF-8 character written as several escapes comes together again in the output.
            out += char(high * 16 + low);
            i += 2;
        }
    }
    return true;
}

}  // namespace

QueryParse ArgumentsFromQuery(const std::string& query) {
    QueryParse result;
    size_t at = 0;
    // After the last part `at` is size + 1, which ends the loop. An empty query makes one pass,
    // finds an empty part and yields no arguments.
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos)
            end = query.size();
        const std::string part = query.substr(at, end - at);
        at = end + 1;
        if (part.empty())
            continue;
        // Splitting comes before decoding, so an escaped '&' or '=' stays part of its text. Only
        // the first '=' splits: "a=b=c" becomes "--a" and "b=c".
        const size_t eq = part.find('=');
        std::string name, value, why;
        if (!Decode(part.substr(0, eq), name, why) ||
            (eq != std::string::npos && !Decode(part.substr(eq + 1), value, why))) {
            result.error = "the query string's part '" + part + "': " + why;
            return result;
        }
        if (name.empty()) {
            result.error = "the query string's part '" + part + "' has no option name";
            return result;
        }
        result.args.push_back("--" + name);
        // "name=" adds an empty argument after "--name", whereas "name" alone adds none.
        if (eq != std::string::npos)
            result.args.push_back(value);
    }
    return result;
}

#ifdef __EMSCRIPTEN__

bool InBrowser() {
    return true;
}

void WaitForAnimationFrame() {
    sd_wait_for_animation_frame();
}

// When decoding fails, `args` still holds the arguments read before the bad part, so callers must
// look at the result first.
bool QueryArguments(std::vector<std::string>& args, std::string& error) {
    char* raw = sd_query_string();
    const std::string query = raw;
    std::free(raw);
    QueryParse parsed = ArgumentsFromQuery(query);
    args = std::move(parsed.args);
    error = std::move(parsed.error);
    return error.empty();
}

std::string DataFolder() {
    return "/data";
}

// The floor applies to each side separately: a page of 100 by 400 gives "160x400".
std::string PageSize() {
    return std::to_string(std::max(sd_page_width(), 160)) + "x" +
           std::to_string(std::max(sd_page_height(), 120));
}

void LoadData() {
    sd_load_data(DataFolder().c_str());
}

void SaveData() {
    sd_save_data();
}

bool OpenUrl(const std::string& url) {
    return sd_open_url(url.c_str()) != 0;
}

std::string GraphicsDriver() {
    char* raw = sd_graphics_driver();
    const std::string driver = raw;
    std::free(raw);
    return driver;
}

// The source is stored before the page function is installed, so the first gameState() call
// already finds it. Calling this again swaps the source and reinstalls the same function.
void SetStateSource(std::function<std::string()> source) {
    StateSource() = std::move(source);
    sd_install_state();
}

#else

bool InBrowser() {
    return false;
}
void WaitForAnimationFrame() {}
// Having no page counts as an empty query and not as a failure, so callers need no branch of their
// own.
bool QueryArguments(std::vector<std::string>& args, std::string& error) {
    args.clear();
    error.clear();
    return true;
}
std::string DataFolder() {
    return {};
}
std::string PageSize() {
    return {};
}
void LoadData() {}
void SaveData() {}
bool OpenUrl(const std::string&) {
    return false;
}
std::string GraphicsDriver() {
    return {};
}
void SetStateSource(std::function<std::string()>) {}

#endif

}  // namespace Platform::Web
