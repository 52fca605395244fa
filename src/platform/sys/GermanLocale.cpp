#include "platform/sys/GermanLocale.h"

#include <QByteArray>
#include <QLocale>
#include <clocale>
#include <locale.h>

namespace sys {

namespace {

constexpr char kGerman[] = "de_DE.UTF-8";

bool SystemHasLocale(const char* name) {
    const locale_t l = newlocale(LC_ALL_MASK, name, locale_t(nullptr));
    if (!l) return false;
    freelocale(l);
    return true;
}

// The character encoding in effect now, by the environment's precedence.
QByteArray EffectiveCtype() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty()) return value;
    }
    return QByteArray();
}

}  // namespace

void UseGermanLocale() {
    const QByteArray ctype = EffectiveCtype();
    // LC_ALL would override every category below.
    qunsetenv("LC_ALL");
    if (!ctype.isEmpty()) qputenv("LC_CTYPE", ctype);
    qputenv("LANGUAGE", "de_DE:de");
    // The C runtime refuses the whole locale when one category names a
    // locale the system lacks; Qt's default locale is German either way.
    if (SystemHasLocale(kGerman)) {
        for (const char* name : {"LANG", "LC_MESSAGES", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_PAPER",
                                 "LC_MEASUREMENT"})
            qputenv(name, kGerman);
    }
    qputenv("LC_NUMERIC", "C");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void KeepCNumbers() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace sys
