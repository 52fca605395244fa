/*
 * Turns the arguments into a CommandLine one after another, so a later argument overwrites what an
 * earlier one set. An item with a single slash goes through WordOf to TakeSlashItem, which tries
 * it as a COM port, then as a project file, then as a one-letter switch. Everything else goes to
 * TakePlainText, and what fits nowhere is dropped without a message.
 */
#include "shell/CommandLine.h"

#include <QDir>

namespace {

// Control characters below 26 end a slash item's word.
QString WordOf(const QString& item) {
    QString word = item.mid(1);
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i].unicode() < 26) return word.left(i);
    }
    return word;
}

// A path such as "/home/a.m16" has a second slash and therefore counts as plain text.
bool IsSlashItem(const QString& arg) { return arg.startsWith(QLatin1Char('/')) && arg.indexOf(QLatin1Char('/'), 1) < 0; }

// Accepts 1 to 99 without a leading zero: "3" and "12" pass, "0", "05" and "100" do not.
bool IsComPort(const QString& word) {
    if (word.isEmpty() || word.size() > 2) return false;
    if (word[0] < QLatin1Char('1') || word[0] > QLatin1Char('9')) return false;
    return word.size() == 1 || word[1].isDigit();
}

void TakeSlashItem(const QString& word, const QString& programDir, CommandLine& cl) {
    if (IsComPort(word)) {
        cl.interfaceName = QStringLiteral("COM") + word;
        cl.portText = word;
        return;
    }
    // The port test must come first: "/12" has two characters and would otherwise be taken for a
    // project file.
    if (word.size() >= 2) {
        cl.projectPath = QDir(programDir).filePath(word);
        cl.programDirFromExecutable = false;
        return;
    }
    // Case matters: "P" and "p" are different switches.
    if (word == QLatin1String("U")) cl.interfaceName = QStringLiteral("USB  ");
    else if (word == QLatin1String("O")) cl.openOverviewAtStart = true;
    else if (word == QLatin1String("P")) cl.directEntryEnabled = true;
    else if (word == QLatin1String("S")) cl.stepMode = true;
    else if (word == QLatin1String("V")) cl.allCardTypesAllowed = true;
    else if (word == QLatin1String("p")) cl.passiveFtp = true;
    // Any other single character (and the empty word) is ignored.
}

// A plain text counts when it has more than one character; quotes that the
// shell left in are dropped.
void TakePlainText(QString text, CommandLine& cl) {
    // Leading blanks and quotes go first, since the searches below start at index 1 and need at
    // least one real character before the match.
    qsizetype lead = 0;
    while (lead < text.size() && (text[lead] == QLatin1Char(' ') || text[lead] == QLatin1Char('"'))) ++lead;
    text = text.mid(lead);
    text.remove(QLatin1Char('"'));
    if (text.size() < 2) return;
    if (text.indexOf(QLatin1String(".m16"), 1) >= 1) {
        cl.projectPath = text;
        cl.programDirFromExecutable = true;
    }
    if (text.indexOf(QLatin1String("remote"), 1) >= 1 && text.indexOf(QLatin1String(".nk4"), 1) >= 1)
        cl.remoteStartFile = text;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& args, const QString& programDir) {
    CommandLine cl;
    for (const QString& arg : args) {
        if (IsSlashItem(arg))
            TakeSlashItem(WordOf(arg), programDir, cl);
        else
            TakePlainText(arg, cl);
    }
    return cl;
}
