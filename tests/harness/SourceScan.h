#pragma once
// What the tests that read the program's sources share: the files of some
// folders below src/, their code with comments, strings and preprocessor
// lines blanked (every position and line kept), and the function each
// position of the code stands in. The scans built on it are guides to where
// a rule may be broken; what the rule means is proven by the behaviour tests.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace test::sourcescan {

struct SourceFile {
    QString path;   // below src/
    QString text;
};

// The .cpp and .h files below each folder of srcDir (all of it when folders
// is empty), sorted by path.
inline std::vector<SourceFile> SourceFiles(const QString& srcDir, const QStringList& folders = {}) {
    const QDir src(srcDir);
    std::vector<SourceFile> files;
    for (const QString& folder : folders.isEmpty() ? QStringList{QString()} : folders) {
        QDirIterator it(src.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (f.open(QIODevice::ReadOnly)) files.push_back({src.relativeFilePath(path), QString::fromUtf8(f.readAll())});
        }
    }
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

// The code with comments, string literals (raw ones too) and preprocessor
// lines (with their continuations) turned to blanks; line ends stay, so a
// position keeps its line. Character literals are blanked too, or kept
// where keepCharacters (a digit loop's '0' is a conversion), a brace, a
// parenthesis, a semicolon or a quote in one turned to 'x'. A quote after a
// letter or digit is a digit separator (1'000), unless the letters are a
// character literal's prefix (u'0').
inline QString Blanked(const QString& in, bool keepCharacters = false) {
    QString out = in;
    const qsizetype n = in.size();
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < std::min(to, n); ++k)
            if (out[k] != QLatin1Char('\n')) out[k] = QLatin1Char(' ');
    };
    bool lineStart = true;
    for (qsizetype i = 0; i < n;) {
        const QChar c = in[i];
        const QChar next = i + 1 < n ? in[i + 1] : QChar();
        if (lineStart && c == QLatin1Char('#')) {
            qsizetype j = i;
            while (j < n && !(in[j] == QLatin1Char('\n') && in[j - 1] != QLatin1Char('\\'))) ++j;
            blank(i, j);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            qsizetype j = i;
            while (j < n && in[j] != QLatin1Char('\n')) ++j;
            blank(i, j);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = in.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype j = end < 0 ? n : end + 2;
            blank(i, j);
            i = j;
            lineStart = false;
            continue;
        }
        if (c == QLatin1Char('R') && next == QLatin1Char('"') && (i == 0 || !(in[i - 1].isLetterOrNumber() || in[i - 1] == QLatin1Char('_')))) {
            const qsizetype open = in.indexOf(QLatin1Char('('), i + 2);
            const QString close = QLatin1Char(')') + in.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = open < 0 ? -1 : in.indexOf(close, open);
            const qsizetype j = end < 0 ? n : end + close.size();
            blank(i, j);
            i = j;
            lineStart = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n && in[j] != QLatin1Char('"') && in[j] != QLatin1Char('\n')) j += in[j] == QLatin1Char('\\') ? 2 : 1;
            blank(i, j + 1);
            i = j + 1;
            lineStart = false;
            continue;
        }
        static const QRegularExpression prefix(QStringLiteral(R"((?<![\w])(?:u8|u|U|L)$)"));
        const qsizetype from = std::max<qsizetype>(0, i - 3);
        if (c == QLatin1Char('\'') && (!(i > 0 && in[i - 1].isLetterOrNumber()) || prefix.match(in.mid(from, i - from)).hasMatch())) {
            qsizetype j = i + 1;
            while (j < n && in[j] != QLatin1Char('\'') && in[j] != QLatin1Char('\n')) j += in[j] == QLatin1Char('\\') ? 2 : 1;
            if (!keepCharacters)
                blank(i, j + 1);
            else if (j == i + 2 && QStringLiteral("{}();\"").contains(in[i + 1]))
                out[i + 1] = QLatin1Char('x');
            i = j + 1;
            lineStart = false;
            continue;
        }
        if (c == QLatin1Char('\n')) lineStart = true;
        else if (!c.isSpace()) lineStart = false;
        ++i;
    }
    return out;
}

// The line (from 1) of a position.
inline int LineAt(const QString& code, qsizetype at) { return int(code.left(at).count(QLatin1Char('\n'))) + 1; }

// The function a head at namespace or class scope names: the variable a
// lambda or an initialiser is assigned to, where that comes first, or the
// (qualified) name before its first parameter list; empty where it names
// neither (a declaration's type).
inline QString FunctionName(const QString& head) {
    static const QRegularExpression call(
        QStringLiteral(R"(((?:~?[A-Za-z_]\w*\s*::\s*)*(?:operator\s*\S+?|~?[A-Za-z_]\w*))\s*\()"));
    static const QRegularExpression assigned(QStringLiteral(R"(([A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)*(?:=(?!=)|$))"));
    const QRegularExpressionMatch a = assigned.match(head);
    const QRegularExpressionMatch m = call.match(head);
    if (a.hasMatch() && (!m.hasMatch() || a.capturedStart() < m.capturedStart())) return a.captured(1);
    if (!m.hasMatch()) return QString();
    QString name = m.captured(1);
    name.remove(QRegularExpression(QStringLiteral(R"(\s+)")));
    return name;
}

// The function each position of blanked code stands in: inside a block the
// function (or variable) whose head at namespace or class scope opened the
// outermost block around it; at scope, the one the head so far names (a
// constructor's initialisers, a variable's initialiser; a lambda or a brace
// initialiser there belongs to it); empty in a declaration at scope.
class Functions {
public:
    explicit Functions(const QString& code) : code_(code), at_(size_t(code.size()) + 1, -1) {
        static const QRegularExpression scopeHead(
            QStringLiteral(R"((^|\W)(namespace|class|struct|union|enum|extern)(\W|$))"));
        // A brace initialiser among a constructor's initialisers: its body follows.
        static const QRegularExpression ctorInit(QStringLiteral(R"(\)\s*:[^:][\s\S]*[\w>]\s*$)"));
        struct Open {
            bool scope;
            bool endsHead;   // its close ends the head at scope (a function body)
        };
        std::vector<Open> open;
        int inBlock = -1;         // the name of the outermost block open
        qsizetype headStart = 0;  // where the head at scope began
        auto atScope = [&] { return std::all_of(open.begin(), open.end(), [](const Open& o) { return o.scope; }); };
        for (qsizetype i = 0; i < code.size(); ++i) {
            const QChar c = code[i];
            if (atScope()) {
                if (c == QLatin1Char('{')) {
                    const QString head = code.mid(headStart, i - headStart);
                    if (!head.contains(QLatin1Char('(')) && scopeHead.match(head).hasMatch()) {
                        open.push_back({true, true});
                        headStart = i + 1;
                        continue;
                    }
                    // A block of a function, a lambda or an initialiser: a
                    // function body ends its head; a lambda in the head (the
                    // parentheses still open) or a constructor's brace
                    // initialiser does not.
                    const bool balanced = head.count(QLatin1Char('(')) == head.count(QLatin1Char(')'));
                    open.push_back({false, balanced && !ctorInit.match(head).hasMatch()});
                    QString name = FunctionName(head);
                    // A block whose head names nothing (an unnamed initialiser) still is no scope.
                    names_.push_back(name.isEmpty() ? QStringLiteral("<scope>") : name);
                    inBlock = int(names_.size()) - 1;
                    at_[size_t(i)] = inBlock;
                    continue;
                }
                if (c == QLatin1Char(';') || c == QLatin1Char('}')) {
                    if (c == QLatin1Char('}') && !open.empty()) open.pop_back();
                    headStart = i + 1;
                    continue;
                }
                // At scope: named by the head so far, when asked.
                at_[size_t(i)] = -2 - int(headStart);
                continue;
            }
            at_[size_t(i)] = inBlock;
            if (c == QLatin1Char('{')) open.push_back({false, false});
            if (c == QLatin1Char('}') && !open.empty()) {
                const Open closed = open.back();
                open.pop_back();
                if (atScope() && closed.endsHead) headStart = i + 1;
            }
        }
    }

    // The function at a position; empty in a declaration at scope.
    QString At(qsizetype pos) const {
        const int k = at_[size_t(pos)];
        if (k >= 0) return names_[size_t(k)];
        if (k == -1) return QString();
        const qsizetype headStart = -2 - k;
        const QString head = code_.mid(headStart, pos - headStart);
        return head.contains(QLatin1Char('(')) || head.contains(QLatin1Char('=')) ? FunctionName(head) : QString();
    }

private:
    QString code_;
    std::vector<int> at_;   // an index into names_; -1 none; -2 - headStart at scope
    std::vector<QString> names_;
};

}  // namespace test::sourcescan
