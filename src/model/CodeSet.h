#pragma once
// A set of card-type codes (0..255) written as single codes and ranges:
// CodeSet{74, 76, {109, 111}}. Every library tests a code against such a set
// the one way, set.Has(code); a set that decides a rule is named after it.
// model/CardTypeRules.h leads to every set, library by library.
#include <cstdint>
#include <initializer_list>
#ifdef ORNIX_CODESET_REACH
#include <type_traits>

#include "model/Reach.h"
#endif

struct CodeRange {
    int lo, hi;
    constexpr CodeRange(int code) : lo(code), hi(code) {}
    constexpr CodeRange(int first, int last) : lo(first), hi(last) {}
};

class CodeSet {
public:
    constexpr CodeSet(std::initializer_list<CodeRange> ranges) {
        for (const CodeRange& r : ranges)
            for (int c = r.lo; c <= r.hi; ++c)
                if (c >= 0 && c < 256) bits_[c / 64] |= uint64_t{1} << (c % 64);
    }
    constexpr bool Has(int code) const {
        const bool has = code >= 0 && code < 256 && (bits_[code / 64] >> (code % 64) & 1) != 0;
#ifdef ORNIX_CODESET_REACH
        // A build for scripts/codeset-reach.py notes which set the tests ask
        // about which code; a question the compiler answers is no test's.
        if (!std::is_constant_evaluated()) reach::Asked(this, code, has);
#endif
        return has;
    }

private:
    uint64_t bits_[4] = {};
};
