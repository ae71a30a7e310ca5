/*
 * Reads and writes the player's consent choice as a one-key JSON file. Load turns whatever is on
 * disk into a choice or none, and Save replaces the file through a temporary one. Failures are
 * logged and not passed on, so callers of Save go on with the choice they hold in memory.
 */
#include "platform/ads/ConsentStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"

namespace Platform::Ads {

std::optional<ConsentChoice> FileConsentStore::Load() {
    struct stat st {};
    // Only a missing file is silent. Any other stat failure goes on to ReadJsonFile, so that it is
    // reported.
    if (::stat(path_.c_str(), &st) != 0 && errno == ENOENT)
        return std::nullopt;  // no choice made yet
    std::string error;
    auto root = ReadJsonFile(path_, error);
    if (!root) {
        Log::Error("[ads] " + error + "; the consent form will be shown again");
        return std::nullopt;
    }
    if (root->is_object() && root->contains("consent") && (*root)["consent"].is_string()) {
        const std::string value = (*root)["consent"].get<std::string>();
        if (value == "granted")
            return ConsentChoice::Granted;
        if (value == "denied")
            return ConsentChoice::Denied;
    }
    Log::Error(
        "[ads] " + path_ +
        ": consent: must be \"granted\" or \"denied\"; the consent form will be shown again");
    return std::nullopt;
}

void FileConsentStore::Save(ConsentChoice choice) {
    // Written with plain system calls and the names made up front: the choice is saved while
    // the game runs, and saving takes nothing from the heap.
    const char* text = choice == ConsentChoice::Granted ? "{\"consent\":\"granted\"}\n"
                                                        : "{\"consent\":\"denied\"}\n";
    const size_t size = std::strlen(text);
    const int fd = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    // A write may take only part of the text: if 10 of 22 bytes go out, the next call starts at
    // offset 10 with 12 left. An interrupted call is repeated; a result of zero ends the loop as a
    // failure.
    for (size_t done = 0; written && done < size;) {
        const ssize_t n = ::write(fd, text + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += written ? size_t(n) : 0;
    }
    if (fd >= 0) {
        // The mode given to open counts only when the file is created, so a leftover temporary
        // file is set to 0600 here. Both calls stand before the && so that they run even after a
        // failed write.
        written = ::fchmod(fd, 0600) == 0 && written;
        written = ::close(fd) == 0 && written;
    }
    if (!written) {
        Log::Error("[ads] cannot write the consent choice to " + tempPath_);
        // Returning before the rename leaves the earlier choice in place.
        return;
    }
    if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        Log::Error("[ads] cannot replace " + path_ + " with " + tempPath_);
    }
}

}  // namespace Platform::Ads
