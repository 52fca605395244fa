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
// Decimal readers take only finite numbers: "nan", "inf" and values beyond
// the range of the type read count as no number at all.
std::optional<double> ParseDouble(std::string_view s);   // whole text, decimal point only
// The number at the start of s (an optional '+' first), as atof reads it
// but in the C locale; none without digits. Float and double only.
template <class F> std::optional<F> ParseLeadingDecimal(std::string_view s);
// A number the user typed, with a decimal comma or point; blanks around it allowed.
std::optional<double> ParseTypedDecimal(const QString& text);
// v truncated toward zero, when v is finite and that fits an int; the only
// way a decimal that was read becomes an integer.
std::optional<int> TruncToInt(double v);
// printf-style formatting in the C locale (for the system's "%d", "%0.4x", "%.1f" texts).
std::string FormatC(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
QString QFormatC(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sys
