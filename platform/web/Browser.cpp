#include "platform/web/Browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

// clang-format off
EM_ASYNC_JS(void, sd_wait_for_animation_frame, (), {
    await new Promise(resolve => requestAnimationFrame(resolve));
});

EM_ASYNC_JS(void, sd_load_data, (const char* folder), {
    const path = UTF8ToString(folder);
    try { FS.mkdir(path); } catch (e) {}
    FS.mount(IDBFS, {}, path);
    await new Promise(resolve => FS.syncfs(true, err => {
        if (err) console.error("[web] reading saved data failed: " + err);
        resolve();
    }));
});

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

EM_JS(char*, sd_query_string, (), {
    const text = window.location.search.substring(1);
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
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void sd_save_data_again() {
    sd_save_data();
}
#endif

namespace Platform::Web {

#ifdef __EMSCRIPTEN__

bool InBrowser() {
    return true;
}

void WaitForAnimationFrame() {
    sd_wait_for_animation_frame();
}

std::vector<std::string> QueryArguments() {
    char* raw = sd_query_string();
    const std::string query = raw;
    std::free(raw);
    std::vector<std::string> args;
    size_t at = 0;
    while (at < query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos)
            end = query.size();
        const std::string part = query.substr(at, end - at);
        at = end + 1;
        if (part.empty())
            continue;
        const size_t eq = part.find('=');
        args.push_back("--" + part.substr(0, eq));
        if (eq != std::string::npos)
            args.push_back(part.substr(eq + 1));
    }
    return args;
}

std::string DataFolder() {
    return "/data";
}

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

#else

bool InBrowser() {
    return false;
}
void WaitForAnimationFrame() {}
std::vector<std::string> QueryArguments() {
    return {};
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

#endif

}  // namespace Platform::Web
