#pragma once
// The number of pages of a PDF file that Qt's printer wrote.
#include <QByteArray>
#include <QRegularExpression>
#include <QString>

namespace test {

inline int PdfPages(const QByteArray& pdf) {
    int n = 0;
    auto it = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

}  // namespace test
