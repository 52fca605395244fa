#pragma once
// What a build for scripts/codeset-reach.py notes while the tests run: which
// card-type set (CodeSet::Has) was asked about which code and how it answered,
// and for which channel each per-channel path ran. Only a build configured
// with -DORNIX_CODESET_REACH=ON notes anything; elsewhere ORNIX_REACH_CHANNEL
// is nothing at all. The notes go at exit to the file named by the
// environment variable ORNIX_REACH_FILE (appended, so that processes may share
// it); without the variable nothing is written.

#ifdef ORNIX_CODESET_REACH
namespace reach {
// set: the set's address; code: the code asked about; has: the answer.
void Asked(const void* set, int code, bool has);
// path: a fixed name of the per-channel path; channel: 0 for A, 1 for B, ...
void Channel(const char* path, int channel);
}  // namespace reach
#define ORNIX_REACH_CHANNEL(path, channel) ::reach::Channel(path, channel)
#else
#define ORNIX_REACH_CHANNEL(path, channel) ((void)0)
#endif
