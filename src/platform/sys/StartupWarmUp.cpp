#include "platform/sys/StartupWarmUp.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QImageReader>

namespace sys {

namespace {

void LoadFontDatabase() { QFontDatabase::families(); }

// A reader that has to guess the format of a PNG asks every image format
// plugin first, as the first icon does.
void LoadImagePlugins() {
    QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    QBuffer buffer(&signature);
    buffer.open(QIODevice::ReadOnly);
    QImageReader(&buffer).format();
}

}  // namespace

StartupWarmUp::StartupWarmUp() : fonts_(LoadFontDatabase), images_(LoadImagePlugins) {}

}  // namespace sys
