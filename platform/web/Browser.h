// Browser: what the web build needs of the page around it. Each call is a no-op (or answers
// "not in a browser") in every other build, so the frame loops call them unconditionally.
//  - WaitForAnimationFrame: hands the thread back to the browser until its next animation frame
//    (the page stays live and the frame loop runs at the display's pace).
//  - QueryArguments: the page's query string as command-line arguments
//    ("?autopilot&seed=3" is --autopilot --seed 3); ArgumentsFromQuery does the decoding.
//  - Persistent data: the data folder lives on IndexedDB; LoadData fills it before the store
//    opens, SaveData writes it back (after every commit of the store).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Platform::Web {

// True in the web build.
bool InBrowser();
void WaitForAnimationFrame();
// The page's query string as arguments; false with `error` set when it cannot be decoded.
bool QueryArguments(std::vector<std::string>& args, std::string& error);

// A query string (without its '?') as command-line arguments, on every platform: each part
// "name=value" is "--name" "value", a part without '=' is "--name" alone, empty parts are skipped.
// Names and values are URL-decoded ("%20" and "+" are spaces, "%2F" is '/'). A '%' without two
// hex digits, or a name that decodes to nothing, is an error naming the part.
struct QueryParse {
    std::vector<std::string> args;
    std::string error;  // empty when the whole query was read
};
QueryParse ArgumentsFromQuery(const std::string& query);
// The folder the web build keeps its data in ("/data"); empty elsewhere.
std::string DataFolder();
// The page's size in CSS pixels as a window size ("844x390"; the canvas holds that times the
// device pixel ratio); empty elsewhere.
std::string PageSize();
// Mounts the persistent data folder and reads it back from IndexedDB (waits for it).
void LoadData();
// Writes the data folder to IndexedDB (in the background).
void SaveData();
// Opens `url` in a new tab; only http and https addresses are opened.
bool OpenUrl(const std::string& url);
// The graphics driver under the page's WebGL context, as the browser reports it behind
// WEBGL_debug_renderer_info ("ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device ...))"), where
// GL_RENDERER says only "WebKit WebGL"; empty where the browser keeps it hidden, and elsewhere.
std::string GraphicsDriver();
// What the page's gameState() answers (a JSON text made when it is asked: the screens, the cash,
// the car); tests read the running game through it. An empty function takes it away.
void SetStateSource(std::function<std::string()> source);

}  // namespace Platform::Web
