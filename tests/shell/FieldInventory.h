#pragma once
// The inventory of the number fields the walks reach: a file beside the
// walks (field-inventory.txt) with one line per dialog or state a walk case
// reaches and the fields it found there. The walks find a field by its input
// rule, so a field that loses its rule, or a dialog that stops showing it,
// would leave the walk without a word; the file holds what they reached, and
// a case fails when what it reaches now differs from its lines.
//
// A line: "<case> | <dialog> | <fields>". The case is the test's own name
// ("FieldWalk/Type193_Bare"), the dialog what the walk calls it in its
// messages. A field is "[page[/inner]:]id" and a letter for its kind: d
// decimal, h hex, t clock time, a IP address; "none" for a dialog with no
// number field, "no dialog" for a button that opens none.
//
// With FIELDWALK_INVENTORY=write in the environment a case writes its lines
// instead of checking them (cases run side by side: each takes the file's
// lock and replaces only its own lines).
#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fieldwalk {

inline QString InventoryFile() { return QStringLiteral(FIELDWALK_INVENTORY_FILE); }

inline bool WritingInventory() { return qgetenv("FIELDWALK_INVENTORY") == "write"; }

// The case's name in the file: the suite without its instantiation's prefix,
// and the test's parameter name (or the test's name where it has none).
inline std::string InventoryCase(const ::testing::TestInfo* info) {
    if (!info) return "none";
    std::string suite = info->test_suite_name(), name = info->name();
    suite = suite.substr(suite.rfind('/') + 1);
    name = name.substr(name.rfind('/') + 1);
    return suite + "/" + name;
}
inline std::string InventoryCase() { return InventoryCase(::testing::UnitTest::GetInstance()->current_test_info()); }

class Inventory {
public:
    static constexpr const char* kNone = "none";
    static constexpr const char* kNoDialog = "no dialog";

    // A field's token without its kind letter: its place in the dialog.
    static std::string PlaceOf(const std::string& token) {
        return token.empty() || !std::isalpha(static_cast<unsigned char>(token.back())) ? token
                                                                                       : token.substr(0, token.size() - 1);
    }

    // The walk reached `dialog` and found these fields (tokens with their
    // kind), and these line edits without a number rule (places only).
    void Reached(const std::string& dialog, const std::set<std::string>& fields, const std::set<std::string>& plain = {}) {
        Dialog& d = reached_[OneLine(dialog)];
        d.fields.insert(fields.begin(), fields.end());
        d.plain.insert(plain.begin(), plain.end());
    }
    // A button that opens no dialog.
    void NoDialog(const std::string& dialog) { reached_[OneLine(dialog)].noDialog = true; }

    // A name on one line of the file: a caption's line break ("hex.\n\nhex.") as "\n".
    static std::string OneLine(const std::string& name) {
        std::string out;
        for (char c : name) out += c == '\n' ? std::string("\\n") : std::string(1, c);
        return out;
    }

    // What differs between the case's lines and what it reached, one
    // problem each; with FIELDWALK_INVENTORY=write the lines are replaced.
    std::vector<std::string> Settle(const std::string& caseName) {
        if (WritingInventory()) {
            Write(caseName);
            return {};
        }
        return Compare(caseName, Listed(ReadLines(), caseName));
    }

    // The file's lines.
    static QStringList ReadLines() {
        QFile f(InventoryFile());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    }

    // The lines of the case in the file's text, by dialog.
    static std::map<std::string, std::set<std::string>> Listed(const QStringList& lines, const std::string& caseName) {
        std::map<std::string, std::set<std::string>> out;
        const QString prefix = QString::fromStdString(caseName) + QStringLiteral(" | ");
        for (const QString& line : lines) {
            if (!line.startsWith(prefix)) continue;
            const QString rest = line.mid(prefix.size());
            const qsizetype bar = rest.lastIndexOf(QStringLiteral(" | "));
            if (bar < 0) continue;
            std::set<std::string>& fields = out[rest.left(bar).toStdString()];
            const QString tokens = rest.mid(bar + 3).trimmed();
            if (tokens == QLatin1String(kNoDialog)) fields.insert(kNoDialog);
            else
                for (const QString& t : tokens.split(QLatin1Char(' '), Qt::SkipEmptyParts)) fields.insert(t.toStdString());
        }
        return out;
    }

    std::vector<std::string> Compare(const std::string& caseName,
                                     const std::map<std::string, std::set<std::string>>& listed) const {
        std::vector<std::string> problems;
        const std::string file = "field-inventory.txt";
        for (const auto& [dialog, fields] : listed)
            if (!reached_.count(dialog))
                problems.push_back(dialog + ": listed in " + file + ", not reached by the walk; the line is \"" +
                                   caseName + " | " + dialog + " | " + Joined(fields) + "\"");
        for (const auto& [dialog, d] : reached_) {
            const std::set<std::string> now = d.Tokens();
            const std::string line = caseName + " | " + dialog + " | " + Joined(now);
            auto it = listed.find(dialog);
            if (it == listed.end()) {
                problems.push_back(dialog + ": reached, not in " + file + "; add the line \"" + line + "\"");
                continue;
            }
            if (it->second == now) continue;
            std::map<std::string, std::string> kindNow;
            for (const std::string& t : now) kindNow[PlaceOf(t)] = t;
            std::string what;
            for (const std::string& t : it->second) {
                if (now.count(t)) continue;
                const std::string place = PlaceOf(t);
                if (d.plain.count(place)) what += "; field " + place + " is shown without its input rule";
                else if (kindNow.count(place)) what += "; field " + t + " is now " + kindNow.at(place);
                else if (!IsMark(t)) what += "; field " + t + " left the walk";
            }
            for (const std::string& t : now)
                if (!it->second.count(t) && !IsMark(t) && !ListedPlace(it->second, PlaceOf(t)))
                    what += "; field " + t + " is new";
            problems.push_back(dialog + ": differs from " + file + what + "; the line now is \"" + line + "\"");
        }
        return problems;
    }

private:
    struct Dialog {
        std::set<std::string> fields, plain;
        bool noDialog = false;
        std::set<std::string> Tokens() const {
            if (noDialog) return {kNoDialog};
            return fields.empty() ? std::set<std::string>{kNone} : fields;
        }
    };

    static bool ListedPlace(const std::set<std::string>& tokens, const std::string& place) {
        for (const std::string& t : tokens)
            if (PlaceOf(t) == place) return true;
        return false;
    }

    static bool IsMark(const std::string& t) { return t == kNone || t == kNoDialog; }

    static std::string Joined(const std::set<std::string>& tokens) {
        std::string out;
        for (const std::string& t : tokens) out += (out.empty() ? "" : " ") + t;
        return out;
    }

    // The case's lines replaced by what it reached, the rest kept as it is,
    // the lines after the file's head sorted.
    void Write(const std::string& caseName) const {
        QLockFile lock(InventoryFile() + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        if (!lock.lock()) {
            ADD_FAILURE() << "the inventory cannot be locked";
            return;
        }
        QStringList head, body;
        const QString prefix = QString::fromStdString(caseName) + QStringLiteral(" | ");
        for (const QString& line : ReadLines()) {
            if (line.startsWith(QLatin1Char('#'))) head << line;
            else if (!line.isEmpty() && !line.startsWith(prefix)) body << line;
        }
        for (const auto& [dialog, d] : reached_)
            body << QString::fromStdString(caseName + " | " + dialog + " | " + Joined(d.Tokens()));
        body.sort();
        QSaveFile out(InventoryFile());
        if (!out.open(QIODevice::WriteOnly)) {
            ADD_FAILURE() << "the inventory cannot be written";
            return;
        }
        out.write(((head + body).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        if (!out.commit()) ADD_FAILURE() << "the inventory cannot be written";
    }

    std::map<std::string, Dialog> reached_;
};

}  // namespace fieldwalk
