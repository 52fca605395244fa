#include "model/ValueText.h"

#include <string>

#include "platform/sys/CodePage.h"

namespace {
constexpr int kMaxAnsiText = 259;
}

QString FormatBcdFrequency(BcdWord w, bool fmMode) {
    std::string digits = BcdToDigits(w);
    if (!fmMode) return QString::fromLatin1(digits.insert(3, 1, ','));
    const int v = BcdWordToInt(w);
    if (v > 800) return QString::fromLatin1(digits.insert(2, 1, ','));
    std::string full = std::to_string(v + 10000);
    return QString::fromLatin1(full.insert(3, 1, ','));
}

QByteArray WideToAnsi(const QString& text) {
    QByteArray a = sys::ToCp1252(text);
    if (a.size() > kMaxAnsiText) a.truncate(kMaxAnsiText);
    return a;
}

QString AnsiToWide(std::string_view text) { return sys::FromCp1252(text); }
