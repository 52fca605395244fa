// The notes of a build for scripts/codeset-reach.py (model/Reach.h).
#ifdef ORNIX_CODESET_REACH
#include "model/Reach.h"

#include <link.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace reach {
namespace {

struct Notes {
    std::mutex lock;
    // (offset of the set in the executable, code, answer) -> times asked
    std::map<std::tuple<uintptr_t, int, bool>, long> asked;
    // offset of a set -> its four words, for a set that is a copy in a table
    std::map<uintptr_t, std::array<uint64_t, 4>> words;
    // (path, channel) -> times run
    std::map<std::pair<std::string, int>, long> channels;
};

// Where the executable is loaded: the script reads the sets' offsets with nm.
uintptr_t LoadBase() {
    uintptr_t base = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            *static_cast<uintptr_t*>(out) = info->dlpi_addr;
            return 1;  // the first entry is the executable itself
        },
        &base);
    return base;
}

void Write();

// Never destroyed: a set may be asked about while other statics are torn down.
Notes& TheNotes() {
    static Notes* notes = [] {
        auto* n = new Notes;
        std::atexit(Write);
        return n;
    }();
    return *notes;
}

void Write() {
    const char* name = std::getenv("ORNIX_REACH_FILE");
    if (!name || !*name) return;
    Notes& n = TheNotes();
    std::lock_guard<std::mutex> guard(n.lock);
    std::string text;
    char line[160];
    for (const auto& [key, times] : n.asked) {
        std::snprintf(line, sizeof line, "set %lx %d %d %ld\n", static_cast<unsigned long>(std::get<0>(key)),
                      std::get<1>(key), std::get<2>(key) ? 1 : 0, times);
        text += line;
    }
    for (const auto& [offset, w] : n.words) {
        std::snprintf(line, sizeof line, "words %lx %lx %lx %lx %lx\n", static_cast<unsigned long>(offset),
                      static_cast<unsigned long>(w[0]), static_cast<unsigned long>(w[1]),
                      static_cast<unsigned long>(w[2]), static_cast<unsigned long>(w[3]));
        text += line;
    }
    for (const auto& [key, times] : n.channels) {
        std::snprintf(line, sizeof line, "channel %s %d %ld\n", key.first.c_str(), key.second, times);
        text += line;
    }
    // One write, so that processes appending to the same file do not mix their lines.
    if (FILE* f = std::fopen(name, "a")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

}  // namespace

void Asked(const void* set, int code, bool has) {
    static const uintptr_t base = LoadBase();
    Notes& n = TheNotes();
    std::lock_guard<std::mutex> guard(n.lock);
    const uintptr_t offset = reinterpret_cast<uintptr_t>(set) - base;
    ++n.asked[{offset, code, has}];
    // A set copied into a table (a rule row) has no name of its own: its
    // words tell the script which named set it copies.
    if (!n.words.count(offset)) std::memcpy(n.words[offset].data(), set, sizeof(std::array<uint64_t, 4>));
}

void Channel(const char* path, int channel) {
    Notes& n = TheNotes();
    std::lock_guard<std::mutex> guard(n.lock);
    ++n.channels[{path, channel}];
}

}  // namespace reach
#endif
