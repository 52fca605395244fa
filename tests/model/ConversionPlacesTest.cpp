// The text of a control becomes a number only in the readers beside
// model/TypedNumber.h. Every other place in src/ that turns a text into a
// number is listed below by file and function, with the conversions it
// holds and the reason it may: a file or an answer it reads, text the
// program wrote itself. A new place, or a new conversion in a listed
// function, fails this test until it is a reader's call or is listed with its
// reason; a listed place or conversion that is gone fails it too, so the list
// stays true. It is a guide that reads how the code is spelt: that every
// number typed is read as its reader reads it (shown back as typed, or
// refused with its range) is proven by the walks, which type every kind of
// text into every number field they reach (tests/shell/README.md);
// scripts/conversion-reach.py shows which of the places below they run.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness/SourceScan.h"

namespace {

namespace sourcescan = test::sourcescan;

// File and function together are the key, so overloads of one name in a file share a line and
// their conversions are added up. No line number is kept: moving a function inside its file leaves
// the list valid, while renaming it or moving it to another file makes the old line stale and the
// new place unlisted, and both are reported.
struct Place {
    const char* file;       // below src/
    // It must match the spelling the scanner yields: Foo::Digits for a member defined outside its
    // class, but plain Field for one defined inside it, as the sample in the first test shows.
    const char* function;   // as the scanner names it: the name before the parameter list
    const char* calls;      // the conversions it holds, one word each time it converts (in any order)
    const char* reason;
};

// One line a place. Reasons: "file" (a file the program reads), "bus" (an
// answer of a card, a unit or the controller), "own" (a text the program
// wrote itself: a list entry, a shown value, a property), "converter" (the
// body of a converter whose callers are listed themselves), "build" (the
// program's own build data), "typed" (a control's text read outside the
// readers: each such line is a place still to be moved to a reader).
const Place kPlaces[] = {
    {"bus/LanConnection.cpp", "ParseHexStamp", "-'0'", "bus: the controller's hex time stamp in its LAN answer"},
    {"bus/LanConnection.cpp", "ProgramVersionNumbers", "-'0'",
     "own: the program's version text and the controller's answer"},
    {"bus/ReplaceStatus.cpp", "ParseLine", "ParseInt", "file: the controller's replacement status file"},
    {"bus/XmlAnswer.cpp", "AnswerReader::InputQuality", "Decimal Decimal Decimal",
     "bus: values of a card's XML answer"},
    {"bus/XmlAnswer.cpp", "AnswerReader::Modulator", "Decimal Decimal Decimal Decimal Decimal",
     "bus: values of a card's XML answer"},
    {"bus/XmlAnswer.cpp", "AnswerReader::Osd", "sscanf sscanf", "bus: date and time of a card's XML answer"},
    {"bus/XmlAnswer.cpp", "Decimal", "ParseLeadingDecimal", "converter: decimals of a card's XML answer"},
    {"bus/XmlAnswer.cpp", "LeadingInteger", "from_chars", "converter: whole numbers of a card's XML answer"},
    {"bus/XmlDom.cpp", "DigitValue", "-u'0'", "converter: character references of an XML document"},
    {"cards/receivers/AnalogueCardFields.cpp", "AddMegahertz", "DecimalValue",
     "own: shows a partner output derived from a field; the partner is stored through its reader"},
    {"cards/receivers/AnalogueCardFields.cpp", "DecimalValue", "ParseLeadingDecimal",
     "converter: for AddMegahertz and the derived partner outputs"},
    {"cards/receivers/Karte_AV_QAM_Dlg.cpp", "Karte_AV_QAM_Dlg::Store", "toInt",
     "own: the chosen entry of the audio rate list"},
    {"cards/receivers/Karte_A_TWIN_Sheet.cpp", "Karte_A_TWIN_Sheet::FollowFreeOutput", "DecimalValue",
     "own: picks the spacing of a derived partner output; the partner is stored through its reader"},
    {"cards/receivers/Karte_A_Twin_Page.cpp", "Karte_A_Twin_Page::LayBesideFree", "DecimalValue DecimalValue",
     "own: whether a follower still lies beside a free leader, so the tick may move it; nothing is stored from it"},
    {"cards/receivers/Karte_A_Twin_Page.cpp", "Karte_A_Twin_Page::RefreshOutput", "DecimalValue DecimalValue",
     "own: whether the stored frequency beside a channel chosen by name is that channel's vision carrier; both texts "
     "are the program's (the raster's and the record's), the field is greyed, and the channel's text is shown instead"},
    {"cards/receivers/Karte_DVB_PAL_Twin_Sheet.cpp", "TenthsOf", "ParseTypedDecimal",
     "own: a shown output frequency to derive the partner output"},
    {"cards/routers/CatDialog.cpp", "Karte_Router_Offline_CAT::Store", "ReadHexId ReadHexId ReadHexId",
     "own: CAT list entries the program wrote"},
    {"cards/routers/IdListHelpers.cpp", "ReadHexId", "ReadPromptHexId",
     "converter: ReadPromptHexId for the list texts the program wrote"},
    {"cards/routers/OfflineRoutingPages.cpp", "ReadIds", "ReadHexId", "own: id list entries the program wrote"},
    {"cards/routers/OfflineRoutingPages.cpp", "ReadPairs", "ReadHexId ReadHexId",
     "own: id pair list entries the program wrote"},
    {"cards/routers/RouterInputPages.cpp", "Karte_Quad_R_Input::PackageChosen", "toInt toInt",
     "file: ids and rate of a satellite database entry"},
    {"cards/tsproc/Karte_D_Twin4_Page_Opt.cpp", "Karte_D_Twin4_Page_Opt::RebuildFromList", "ParseHex",
     "own: barker list entries the program wrote"},
    {"cards/tsproc/Karte_D_Twin4_Page_Tree.cpp", "Karte_D_Twin4_Page_Tree::StoreLists", "ParseTexts",
     "own: filter list entries the program wrote"},
    {"cards/tsproc/Karte_Quad_SF_Output.cpp", "Karte_Quad_SF_Output::FollowersAccepted", "FrequencyOfText",
     "own: the partners' texts the program derived from the leader"},
    {"cards/tsproc/Karte_Quad_SF_Output.cpp", "Karte_Quad_SF_Output::FrequencyAccepted", "FrequencyOfText FrequencyOfText",
     "own: a greyed partner's text the program derived from its leader, and that leader's"},
    {"cards/tsproc/MtpLists.cpp", "ParseTexts", "ParseHex ParseHex ParseHex",
     "own: MTP list entries the program wrote"},
    {"cards/tsproc/ServFilterConfigValues.cpp", "ReadRemapText", "ReadHexId ReadHexId ReadHexId",
     "own: remap list entries the program wrote"},
    {"cards/tsproc/ServFilterConfigValues.cpp", "StoreOutputValues", "ReadHexId",
     "own: id list entries the program wrote"},
    {"cards/tsproc/ServFilterOutputRules.cpp", "FollowingFrequencyText", "FrequencyOfText",
     "own: derives the next output's shown frequency"},
    {"cards/tsproc/ServFilterOutputRules.cpp", "FrequencyOfText", "toDouble",
     "converter: for the derived output frequencies"},
    {"cards/tsproc/ServFilterOutputRules.cpp", "RasterSpacing", "FrequencyOfText",
     "own: the raster spacing of a shown frequency"},
    {"cards/tsproc/TcEncodings.cpp", "PartnerFrequencyText", "ParseTypedDecimal",
     "own: derives the partner output's shown frequency"},
    {"model/Bcd.cpp", "DecimalTextToBcd", "-'0'", "converter: digit texts to BCD; its callers are listed"},
    {"model/PcSettings.cpp", "IsValidInterfaceName", "-'0'", "file: the interface in ornix_pc.cfg"},
    {"model/ProjectFileReader.cpp", "TakeNumber", "from_chars", "file: the version line of a project file"},
    {"model/TvNorm.cpp", "ParseMhz", "ParseDouble", "file: a TV norm file (*.tvn)"},
    {"model/ValueText.cpp", "ParseHexWord", "-'0'", "converter: hex words of list texts and files"},
    {"monitoring/BusControllerSettings.cpp", "ParseThreshold", "ReadDecimal", "converter: a threshold text"},
    {"monitoring/BusControllerSettings.cpp", "ReadDecimal", "-u'0'", "converter: for Decimal and ParseThreshold"},
    {"network/LcnFiles.cpp", "CellId", "sscanf sscanf", "file: an LCN file"},
    {"network/LcnFiles.cpp", "CellNumber", "sscanf", "file: an LCN file"},
    {"network/LcnFiles.cpp", "ScanLine", "sscanf sscanf", "file: an LCN file"},
    {"network/LcnFiles.cpp", "TypeOfRest", "atoi", "file: an LCN file"},
    {"network/LcnFiles.cpp", "WriteLcnFiles", "CellNumber", "own: the LCN editor's list cells the program wrote"},
    {"network/LcnRows.cpp", "FirstRowBeyondMode", "LcnNumber", "own: LCN list cells the program wrote or read from its file"},
    {"network/LcnRows.cpp", "FollowsOn", "LcnNumber LcnNumber", "own: LCN list cells the program wrote"},
    {"network/LcnRows.cpp", "LcnNumber", "toInt", "converter: LCN list cells"},
    {"network/LcnRows.cpp", "TakeOverService", "LcnNumber LcnNumber LcnNumber",
     "own: LCN list cells the program wrote"},
    {"network/LcnRows.cpp", "ToggledIdCell", "toLongLong toLongLong",
     "own: id cells the program wrote, shown again in the other base"},
    {"planning/CardEditorSupport.cpp", "MatchProgramFromSatList", "DecimalTextToBcd atoi atoi atoi",
     "file: program list entries from the satellite database"},
    {"planning/OutputChannelText.cpp", "IntToBcdPair", "DecimalTextToBcd", "own: a number the program formatted"},
    {"planning/W_KanalProgTabDlgLists.cpp", "ChannelMHz", "LeadingNumber", "own: BCD digits the program formatted"},
    {"planning/W_KanalProgTabDlgLists.cpp", "LeadingNumber", "ParseLeadingDecimal",
     "converter: for the channel table's sort keys"},
    {"planning/W_KanalProgTabDlgLists.cpp", "W_KanalProgTabDlg::AppendFrequency", "LeadingNumber",
     "own: the channel table's frequency texts, for sorting"},
    {"planning/W_SystemChecks.cpp", "TextToWord", "DecimalTextToBcd",
     "converter: satellite database texts to card words"},
    {"planning/W_SystemChecks.cpp", "W_SystemDlg::CheckProgramSelection", "TextToWord atoi atoi",
     "file: values of the satellite database"},
    {"platform/io/FtpClient.cpp", "ParseMlsdLine", "fromString toLongLong", "file: an FTP server's listing"},
    {"platform/io/SerialPort.cpp", "SerialDevicePath", "toInt", "own: the port number of the interface name"},
    {"platform/sys/Numbers.cpp", "ParseLeadingDecimal", "from_chars",
     "converter: the C-locale reader of files and answers"},
    {"platform/sys/Numbers.cpp", "ParseTypedDecimal", "ParseDouble", "converter: its callers are listed"},
    {"platform/sys/Numbers.cpp", "ParseWhole", "from_chars", "converter: the C-locale reader of files and answers"},
    {"platform/ui/ControlFactory.cpp", "CreateControl", "toInt", "own: an item property the program set"},
    {"platform/ui/Controls.cpp", "TypingLimit", "toInt", "own: a property the program set"},
    {"platform/ui/Controls.cpp", "ColumnAlignment", "toInt", "own: a header property the program set"},
    {"platform/ui/Controls.cpp", "NoteLabelText", "toInt", "own: the template id the dialog set on its host"},
    {"platform/ui/Controls.cpp", "VariantData", "toLongLong", "own: item data the program set"},
    {"platform/ui/FrameWindow.cpp", "CommandId", "toInt", "own: an action property the program set"},
    {"platform/ui/Grid.cpp", "AlignmentOf", "toDouble", "own: aligns a cell that shows a number"},
    {"platform/ui/Grid.cpp", "CompareCells", "IsNumber IsNumber LeadingNumber LeadingNumber",
     "own: sorts the cells the program wrote"},
    {"platform/ui/Grid.cpp", "Grid::CellAlignment", "toInt", "own: a cell property the program set"},
    {"platform/ui/Grid.cpp", "IsNumber", "toDouble", "converter: for sorting and aligning grid cells"},
    {"platform/ui/Grid.cpp", "LeadingNumber", "toDouble", "converter: for sorting grid cells"},
    {"platform/ui/Grid.cpp", "initStyleOption", "toInt", "own: a cell property the program set"},
    {"platform/ui/Window.cpp", "Window::GetItemInt", "toInt", "converter: its callers are listed"},
    {"satellite/ProgramLists.cpp", "FormatIfFrequency", "LeadingNumber", "file: oscillators of the satellite database"},
    {"satellite/ProgramLists.cpp", "LeadingNumber", "-'0'", "converter: satellite database texts"},
    {"satellite/ProgramLists.cpp", "NewEntry", "LeadingNumber", "file: frequencies of the satellite database"},
    {"satellite/ProgramMatching.cpp", "CompareChannel", "DecimalTextToBcd TextInt TextInt",
     "file: values of the satellite database"},
    {"satellite/ProgramMatching.cpp", "MatchEntry", "DecimalTextToBcd TextInt TextInt",
     "file: values of the satellite database"},
    {"satellite/ProgramMatching.cpp", "TextInt", "strtol", "converter: satellite database texts"},
    {"satellite/dialogs/SAT_ProgDigitalDlg.cpp", "SAT_ProgDigitalDlg::ShowIds", "atoi",
     "file: ids as the satellite database stores them, shown in hex"},
    {"shell/CAboutDlg.cpp", "CAboutDlg::OnCheckForUpdates", "VersionNumber", "file: the update server's version file"},
    {"shell/CMainFrame.cpp", "CMainFrame::BuildVersionPane", "sscanf", "build: the compiler's build date"},
    {"shell/ChannelTableReports.cpp", "SortKey", "LeadingNumber",
     "own: frequency texts the program formatted, for sorting"},
    {"shell/ListReports.cpp", "Radio", "LeadingNumber", "file: the LCN file of the printed report"},
    {"shell/ListReports.cpp", "ScanLcnLine", "ScanNumber", "file: the LCN file of the printed report"},
    {"shell/ListReports.cpp", "ScanNumber", "-'0'", "converter: for ScanLcnLine"},
    {"shell/MainFrameCommands.cpp", "CMainFrame::OnSelectInterface", "toInt",
     "own: the port number of the interface name"},
    {"shell/ReportSupport.cpp", "LeadingNumber", "-'0' -'0'", "converter: for sorting report rows"},
    {"shell/UpdateCheck.cpp", "ReadServerVersion", "toInt", "file: the update server's version file"},
    {"shell/UpdateCheck.cpp", "VersionNumber", "toInt toInt toInt", "file: version texts of the update server"},
};

// The converters: the C and Qt ones, and the project's own. Hand-made digit
// loops (c - '0') are found as well, so a new converter shows at its body.
const char* const kConverterCalls[] = {
    // C and C++
    "strtol", "strtoul", "strtoll", "strtoull", "strtod", "strtof", "strtold", "atoi", "atol", "atoll", "atof",
    "sscanf", "from_chars", "stoi", "stol", "stoll", "stoul", "stoull", "stod", "stof", "stold",
    // the project's
    "GetItemInt", "ParseInt", "ParseDouble", "ParseLeadingDecimal", "ParseTypedDecimal", "DecimalTextToBcd",
    "LeadingInt", "LeadingNumber", "ParseHex", "ParseHexWord", "ReadPromptHexId", "ReadHexId", "TextToWord",
    "TextInt", "SymbolRateTextToBcd", "ParseHfOffset", "ParseThreshold",
    "ParseSwitchingTime", "ReadDecimal", "Decimal", "DecimalValue", "FrequencyOfText", "CellNumber", "LcnNumber",
    "VersionNumber", "ScanNumber", "IsNumber", "ParseTexts",
    // Qt's readers of dates and times
    "fromString",
};
// Qt's conversions of QString, QByteArray, QStringView, QLocale and QVariant.
const char* const kConverterMembers[] = {
    "toInt", "toUInt", "toLong", "toULong", "toLongLong", "toULongLong", "toShort", "toUShort", "toDouble", "toFloat",
    "digitValue",
};

// A case-sensitive test on the start of the path below src/. ScanSources skips a matching file
// whole, so a file given a name that starts with model/Typed leaves this check; keep such names
// for readers.
bool IsReaderFile(const QString& rel) { return rel.startsWith(QLatin1String("model/Typed")); }

// One conversion in the source. file and function make the key that is looked up in kPlaces, what
// is the converter's bare name or the spelling of a digit subtraction, and line goes into the
// failure messages and takes no part in the comparison.
struct Found {
    QString file, function;
    int line;
    QString what;
};

// Every converter call of one file, in the function it stands in.
std::vector<Found> ScanFile(const QString& rel, const QString& text) {
    // Built on first use and kept, since ScanFile runs once for each source file. The names come
    // from the two arrays above, so the callers of a new converter are seen once its name is added
    // there.
    static const QRegularExpression converters([] {
        QStringList calls, members;
        for (const char* c : kConverterCalls) calls << QString::fromLatin1(c);
        for (const char* m : kConverterMembers) members << QString::fromLatin1(m);
        // Three alternatives with one capture each: a call by name, with an optional namespace and
        // template argument; a Qt member after a dot or an arrow; and a subtraction of '0', with
        // or without an encoding prefix. The lookbehind keeps a longer name from counting by its
        // tail, so MyDecimal( is no Decimal. A match ends at the opening parenthesis, so in
        // TextToWord(atoi(x)) the inner call is found as well.
        return QStringLiteral(R"((?<!\w)(?:std\s*::\s*|sys\s*::\s*|mtp\s*::\s*|::\s*)?(%1)\s*(?:<[^<>();]*>\s*)?\(|(?:\.|->)\s*(%2)\s*\(|(-\s*(?:u8|u|U|L)?'0'))")
            .arg(calls.join(QLatin1Char('|')), members.join(QLatin1Char('|')));
    }());
    // Character literals stay: a digit loop's '0' is a conversion.
    const QString code = sourcescan::Blanked(text, true);
    const sourcescan::Functions functions(code);
    std::vector<Found> found;
    // Matches come from left to right, so the result is in source order, which the scanner test
    // relies on.
    for (QRegularExpressionMatchIterator it = converters.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = functions.At(m.capturedStart());
        if (name.isEmpty()) continue;   // a declaration's name is no call
        // One of the three groups takes part in a match and the other two are empty, so joining
        // them gives that one conversion.
        QString what = m.captured(1) + m.captured(2) + m.captured(3);
        // A digit loop spelt c - u'0' captures "- u'0'", which becomes "-u'0'" as kPlaces writes
        // it. With the space kept it could not equal a word from Words, which splits at spaces.
        what.remove(QLatin1Char(' '));
        found.push_back({rel, name, sourcescan::LineAt(code, m.capturedStart()), what});
    }
    return found;
}

// Collects the conversions of the whole tree below ORNIX_SOURCE_DIR, which must expand to a string
// literal for QStringLiteral to take it. A function with several conversions has one entry for
// each; putting them together is left to the caller.
std::vector<Found> ScanSources() {
    std::vector<Found> all;
    for (const sourcescan::SourceFile& f : sourcescan::SourceFiles(QStringLiteral(ORNIX_SOURCE_DIR))) {
        if (IsReaderFile(f.path)) continue;
        const std::vector<Found> found = ScanFile(f.path, f.text);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

// Runs ScanFile over a small source held in a string, so the scanner is checked apart from the
// tree. The sample has spellings that must not count: a conversion named in a comment, one in a
// string, the prototype of ParseHex, and toUpper, which is no converter. It also has calls in less
// plain places: a constructor's initialiser list, a local lambda, a lambda variable, a table, and
// members defined in their class.
TEST(ConversionPlaces, TheScannerFindsEachKindOfConversionInItsFunction) {
    // The quote in 1'000 has to be read as a digit separator. Taken for the start of a character
    // literal, it could hide the code after it, and kRead and the entries that follow would be
    // missed or put in the wrong function.
    const QString code = QStringLiteral(R"(
namespace {
struct Row { int n{0}; };
// a comment: text.toInt()
int Plain(const QString& t) { return t.toInt(); }
}  // namespace
Foo::Foo(int a) : a_{a}, b_(std::atoi("1")) {
    const char* s = "x.toDouble() {";
    auto lambda = [&] { return std::strtol(s, nullptr, 10); };
}
int Foo::Digits(const char* p) const {
    int v = 0;
    while (*p) v = v * 10 + (*p++ - u'0');
    return v + 1'000;
}
const auto kRead = [](const QString& t) { return sys::ParseLeadingDecimal<double>(t.toStdString()); };
QString NotAConverter(const QString& t) { return t.toUpper(); }
const Row kTable[] = {{std::atoi("7")}};
uint16_t ParseHex(const QString& text, int* used = nullptr);
class Dlg : public Base {
    int Field() const { return GetItemInt(IDC_X); }
    int Other(ui::Window& w) const { return w.GetItemInt(IDC_X); }
};
)");
    std::vector<std::string> got;
    // The path is just carried into Found::file; ScanFile opens nothing and works on the text it
    // is given.
    for (const Found& f : ScanFile(QStringLiteral("x.cpp"), code))
        got.push_back(f.function.toStdString() + " " + f.what.toStdString());
    // Foo::Foo stands here twice, for atoi in its initialiser list and for strtol in its lambda,
    // because a local lambda counts towards the function around it. A lambda or a table at
    // namespace scope goes by its variable, kRead or kTable. The qualifiers std:: and sys:: are
    // dropped, and so is the object before GetItemInt.
    const std::vector<std::string> expected = {"Plain toInt", "Foo::Foo atoi", "Foo::Foo strtol", "Foo::Digits -u'0'",
                                               "kRead ParseLeadingDecimal", "kTable atoi", "Field GetItemInt", "Other GetItemInt"};
    EXPECT_EQ(got, expected);
}

// The words of a list of conversions, sorted.
std::vector<std::string> Sorted(std::vector<std::string> words) {
    // Sorts the function's own copy, so the caller's list keeps its order. Duplicates stay,
    // because how often a conversion occurs is part of what is compared.
    std::sort(words.begin(), words.end());
    return words;
}
// Brings the calls text of a place into the form the scan is compared in: "toInt DecimalValue
// toInt" gives DecimalValue, toInt, toInt. Repeated spaces make no empty word, and an empty text
// gives an empty list.
std::vector<std::string> Words(const char* text) {
    std::vector<std::string> words;
    for (const QString& w : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words.push_back(w.toStdString());
    return Sorted(words);
}
// The separator is left off while the text is still empty, so it stands between words and not
// before the first: atoi and toInt give "atoi toInt". The default space yields the form of the
// calls field; lists of line numbers are joined with "; " instead.
std::string Joined(const std::vector<std::string>& words, const char* separator = " ") {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : separator) + w;
    return text;
}

// Compares the scan with kPlaces in both directions. The first loop goes through the list and
// reports a line entered twice, a missing reason, a stale place or changed conversions; the second
// goes through the scan and reports places that have no line. The checks inside the loops do not
// end the test, so one run shows the deviations together.
TEST(ConversionPlaces, EveryPlaceOutsideTheReadersIsListedWithItsReason) {
    // Both lists are filled in step: what is compared with the listed calls, where adds the line
    // numbers for whoever reads a failure.
    struct Calls {
        std::vector<std::string> what, where;
    };
    // The map is ordered, so unlisted places are reported by file and then by function.
    std::map<std::pair<std::string, std::string>, Calls> found;
    for (const Found& f : ScanSources()) {
        // The first conversion of a function creates its entry, and later ones are added to it.
        Calls& c = found[{f.file.toStdString(), f.function.toStdString()}];
        c.what.push_back(f.what.toStdString());
        c.where.push_back(f.what.toStdString() + " at line " + std::to_string(f.line));
    }
    // A wrong source directory would leave nothing to compare. Stopping here gives one clear
    // message in place of a stale-place failure for each line of kPlaces.
    ASSERT_FALSE(found.empty()) << "no source found under " << ORNIX_SOURCE_DIR;

    std::set<std::pair<std::string, std::string>> listed;
    for (const Place& p : kPlaces) {
        // The key is made of std::string, so two lines are equal by their text and not by the
        // address of a literal. insert returns false for a key already present, which catches a
        // second line for the same function even if its calls or reason differ.
        EXPECT_TRUE(listed.insert({p.file, p.function}).second) << "listed twice: " << p.file << " " << p.function;
        // The pointer is tested before it is read, because a line written with just three fields
        // compiles and leaves reason null.
        EXPECT_TRUE(p.reason && *p.reason) << p.file << " " << p.function << " has no reason";
        const auto it = found.find({p.file, p.function});
        // There are no conversions to compare here, and the end iterator must not be read, so the
        // loop goes on to the next line after the failure.
        if (it == found.end()) {
            ADD_FAILURE() << "listed but no longer a conversion place: {\"" << p.file << "\", \"" << p.function
                          << "\", ...}";
            continue;
        }
        // A conversion added to a listed function, or one gone from it, changes the count.
        const std::vector<std::string> calls = Sorted(it->second.what);
        // Both sides are sorted, so the order does not matter but the number does: a second sscanf
        // in CellNumber would give "sscanf sscanf" against the listed "sscanf" and fail. The
        // message prints the new calls text in the form the list uses, then the line of each
        // conversion.
        EXPECT_EQ(calls, Words(p.calls)) << "the conversions of {\"" << p.file << "\", \"" << p.function << "\", \""
                                         << Joined(calls) << "\", ...} changed: " << Joined(it->second.where, "; ");
    }
    for (const auto& [place, calls] : found) {
        // A listed place was dealt with in the loop above, even if its conversions differ, so it
        // is not reported again.
        if (listed.count(place)) continue;
        ADD_FAILURE() << "a text becomes a number outside the readers: {\"" << place.first << "\", \""
                      << place.second << "\", \"" << Joined(Sorted(calls.what)) << "\", \"...\"},  // "
                      << Joined(calls.where, "; ");
    }
}

}  // namespace
