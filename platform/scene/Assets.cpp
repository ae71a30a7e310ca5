/*
 * Finds content files in an ordered list of root folders and keeps the assets built from them.
 * Load answers from the cache first, otherwise runs the loader registered for the kind and stores
 * the outcome, good or bad. Path checks and file reading are static and work on the roots they are
 * given; the member versions pass the cache's own roots. Loaders have to be registered before the
 * first Load of their kind, because a "no loader" failure is cached as well.
 */
#include "platform/scene/Assets.h"

#include <filesystem>

#include "platform/core/JsonFile.h"
#include "platform/scene/DocumentReader.h"

namespace Platform {

// The build passes where the content generator writes; a build without it has no such root.
#ifndef SD_GENERATED_CONTENT_DIR
#define SD_GENERATED_CONTENT_DIR ""
#endif

Assets& Assets::Instance() {
    static Assets assets;
    return assets;
}

Assets::Assets() : roots_(DefaultRoots()) {}

std::vector<std::string> Assets::DefaultRoots() {
    // The source folder is first, so its file wins when both roots hold the same path.
    std::vector<std::string> roots{SD_CONTENT_DIR};
    if (std::string generated = SD_GENERATED_CONTENT_DIR; !generated.empty()) {
        roots.push_back(generated);
    }
    return roots;
}

void Assets::SetRoots(std::vector<std::string> roots) {
    roots_ = std::move(roots);
    // Cached assets are keyed by content path, not by file, so they could belong to the old roots.
    Clear();
}

bool Assets::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) {
        return false;
    }
    // File APIs taking C strings stop at a NUL, so the file opened would not be the path checked
    // here.
    if (path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // `<=` lets a trailing slash through to one last, empty part: "textures/" has 9 characters,
    // start becomes 9, and the path is refused. "a//b" fails the same way.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == ".." || part.empty())
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::string> Assets::Locate(std::string_view path) const {
    return LocateIn(roots_, path);
}

std::optional<std::string> Assets::LocateIn(const std::vector<std::string>& roots,
                                            std::string_view path) {
    if (!IsSafePath(path))
        return std::nullopt;
    for (const auto& root : roots) {
        std::filesystem::path full = std::filesystem::path(root) / std::string(path);
        std::error_code ec;
        // With an error code the call does not throw; a root that cannot be read counts as not
        // having the file and the next is tried.
        if (std::filesystem::is_regular_file(full, ec))
            return full.string();
    }
    return std::nullopt;
}

std::optional<std::string> Assets::ReadText(std::string_view path, std::string& error) const {
    return ReadTextFrom(roots_, path, error);
}

std::optional<std::string> Assets::ReadTextFrom(const std::vector<std::string>& roots,
                                                std::string_view path, std::string& error) {
    // LocateIn checks this too, but its empty answer could not tell a refused path from a missing
    // file.
    if (!IsSafePath(path)) {
        error = "\"" + std::string(path) + "\" is not a content path (relative, no \"..\")";
        return std::nullopt;
    }
    auto file = LocateIn(roots, path);
    if (!file) {
        error = "no content file \"" + std::string(path) + "\"";
        return std::nullopt;
    }
    std::string text;
    if (!ReadFileText(*file, text, error))
        return std::nullopt;
    return text;
}

void Assets::RegisterLoader(std::string kind, Loader loader) {
    loaders_[std::move(kind)] = std::move(loader);
}

bool Assets::HasLoader(std::string_view kind) const {
    return loaders_.find(kind) != loaders_.end();
}

std::shared_ptr<Asset> Assets::Load(std::string_view kind, std::string_view path,
                                    std::string* error) {
    auto key = std::make_pair(std::string(kind), std::string(path));
    if (auto it = cache_.find(key); it != cache_.end()) {
        // Written on success too, which clears any text left from an earlier call.
        if (error)
            *error = it->second.error;
        return it->second.asset;
    }
    Entry entry;
    auto loader = loaders_.find(kind);
    if (loader == loaders_.end()) {
        entry.error = "no loader for " + std::string(kind) + " assets";
    } else {
        // The loader gets the cache itself and may load other assets through it. Its own entry is
        // stored only after it returns, so it must not ask for the same kind and path.
        entry.asset = loader->second(*this, key.second, entry.error);
        if (entry.asset) {
            entry.asset->SetPath(key.second);
        } else if (entry.error.empty()) {
            entry.error = "cannot load " + std::string(kind) + " \"" + key.second + "\"";
        }
    }
    if (error)
        *error = entry.error;
    // Copied out first, since the entry is moved into the cache on the next line.
    auto asset = entry.asset;
    cache_.emplace(std::move(key), std::move(entry));
    return asset;
}

// Replaces whatever is cached under the key, including a failure; handles already given out keep
// the old asset.
void Assets::Put(std::string_view kind, std::string path, std::shared_ptr<Asset> asset) {
    if (asset)
        asset->SetPath(path);
    cache_[std::make_pair(std::string(kind), std::move(path))] = Entry{std::move(asset), {}};
}

void Assets::Clear() {
    cache_.clear();
    DocumentReader::ForgetPrefabs();
}

}  // namespace Platform
