// project-file-bench: save and load of a large project (20 units full of
// stream cards) against a plain copy of the same bytes with the same
// durability (write, flush to disk, rename). Prints the median times of warm
// runs and the ratio; used by scripts/bench.sh, not a test.
#include "bus/CardTables.h"
#include "bus/XmlCardSequence.h"
#include "model/ProjectFile.h"
#include "model/Store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRuns = 15;
constexpr int kStreamTypes[] = {149, 150, 151, 192, 195, 196, 248, 249};

void FillLargeProject() {
    ResetProject();
    g_project.SetI32(ProjectBlock::kUnitCount, kMaxUnits);
    for (int unit = 0; unit < kMaxUnits; ++unit) {
        g_project.SetBusAddress(unit, uint8_t(unit + 1));
        for (int slot = 0; slot < kSlotsPerUnit; ++slot) {
            CardRecord& card = Card(unit, slot);
            card.SetU8(CardRecord::kCardType, uint8_t(kStreamTypes[slot]));
            card.SetAnsi(CardRecord::kName, "Programm");
            uint8_t* stream = CardStream(unit, slot).Bytes();
            for (size_t i = 0; i < sizeof(CardStreamRecord); ++i) stream[i] = uint8_t((i * 7 + size_t(unit)) % 251);
            ResetCardStreamRecord(unit, slot);
        }
    }
}

// The same bytes, written as durably as a save writes them.
bool CopyDurably(const QByteArray& bytes, const QString& target) {
    const QByteArray tmp = QFile::encodeName(target + QStringLiteral(".tmp"));
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    return written && ::rename(tmp.constData(), QFile::encodeName(target).constData()) == 0;
}

// Milliseconds of one run; a failed run ends the benchmark.
double TimedMs(const std::function<bool()>& run) {
    QElapsedTimer t;
    t.start();
    if (!run()) {
        std::fprintf(stderr, "project-file-bench: a run failed\n");
        std::exit(1);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallXmlProjectCodec();
    InstallConfigTableProjectCodec();
    QTemporaryDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench-XXXXXX") : QString());
    if (!dir.isValid()) return 1;
    const QString project = dir.filePath(QStringLiteral("Gross.m16"));
    const QString copy = dir.filePath(QStringLiteral("Kopie.m16"));

    FillLargeProject();
    g_projectPath = project;
    const auto save = [] { return WriteProjectFile() == 1; };
    const auto load = [&] {
        g_projectPath = project;
        return ReadProjectFile() == 1;
    };
    const auto raw = [&] {
        QFile in(project);
        return in.open(QIODevice::ReadOnly) && CopyDurably(in.readAll(), copy);
    };
    // Warm runs first; then the three take turns, so that a change in the
    // machine's load (other work, the disk's write-back) meets all of them alike.
    save();
    load();
    raw();
    std::vector<double> saveMs, loadMs, rawMs;
    for (int i = 0; i < kRuns; ++i) {
        saveMs.push_back(TimedMs(save));
        loadMs.push_back(TimedMs(load));
        rawMs.push_back(TimedMs(raw));
    }
    const double saveMedian = Median(saveMs), loadMedian = Median(loadMs), rawMedian = Median(rawMs);
    QFile f(project);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = f.readAll();
    f.close();
    std::printf("project file: %.1f MB, %d units of stream cards\n", double(bytes.size()) / 1e6, kMaxUnits);
    std::printf("save %.1f ms, load %.1f ms, save + load %.1f ms\n", saveMedian, loadMedian, saveMedian + loadMedian);
    std::printf("copy of the same bytes (read, write, flush, rename) %.1f ms\n", rawMedian);
    std::printf("ratio (save + load) / copy: %.2f\n", (saveMedian + loadMedian) / rawMedian);
    return 0;
}
