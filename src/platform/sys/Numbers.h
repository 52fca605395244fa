#pragma once
// Numbers in files, XML and bus texts are formatted and parsed in the C
// locale, whatever locale the desktop has set.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

std::string FormatInt(long long v);
std::string FormatDouble(double v, int decimals);     // "%.*f" in the C locale
std::optional<long long> ParseInt(std::string_view s);   // whole text, leading/trailing blanks allowed
std::optional<double> ParseDouble(std::string_view s);   // decimal point only
// printf-style formatting in the C locale (for the system's "%d", "%0.4x", "%.1f" texts).
std::string FormatC(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
QString QFormatC(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sys
