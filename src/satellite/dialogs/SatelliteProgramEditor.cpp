/*
 * Keeps one satellite's file in two tables, analog and digital, and edits one of them through the
 * virtual methods of a derived dialog. ShowSatellite reads and sorts the file, SelectAndShow puts
 * one entry into the controls, and StoreEntry(selected_) takes it back before the user moves to
 * another entry or satellite. Line i of the entry list stands for entry i of the table, so
 * sorting, adding and deleting must change both. The file is written when its satellite is left or
 * renamed or the dialog is closed with OK; kept_ blocks this for a file that could not be read.
 */
#include "satellite/dialogs/SatelliteProgramEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "model/TypedFrequency.h"
#include "model/TypedNumber.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "shell/controls/TexteingabeDlg.h"

namespace {

const QString kError = QStringLiteral("Fehler!");
const QString kDataLoss = QStringLiteral("Achtung Datenverlust!");
constexpr int kMaxProgramNameChars = 20;

void ErrorBox(ui::Window* owner, const QString& text) {
    ui::MessageBox(owner, text, kError, ui::MB_OK | ui::MB_ICONWARNING);
}

// Two names compared as the lists of the editors compare them: without regard to case.
int CompareNoCase(const char* a, const char* b) {
    // The cast keeps letters above 0x7F from reaching tolower as negative values, which it does
    // not allow. The loop ends at the first difference or at a common end, so "Sat" against "SATX"
    // gives 0 minus 'x' and the shorter name comes first.
    for (;; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

// Asks the file system whether both paths lead to one file, which comparing the names cannot tell.
// With the error_code a missing file gives false instead of an exception.
bool SameFile(const QString& a, const QString& b) {
    std::error_code ec;
    return std::filesystem::equivalent(QFile::encodeName(a).toStdString(), QFile::encodeName(b).toStdString(), ec);
}

}  // namespace

// An empty name passes, so callers that need one test for it themselves.
bool IsValidSatelliteName(const QString& name) {
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('.') || c == QLatin1Char('#') ||
            c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return name.isEmpty() || sys::IsPlainFileName(name);
}

SatelliteProgramEditor::SatelliteProgramEditor(int resourceId, const Ids& ids, ui::Window* parent)
    : ui::Dialog(resourceId, parent), ids_(ids) {
    using ui::Notify;
    On(ids_.satellites, Notify::SelChange, &SatelliteProgramEditor::OnSatelliteChange);
    On(ids_.entries, Notify::SelChange, &SatelliteProgramEditor::OnEntryChange);
    On(ids_.newSatellite, Notify::Clicked, &SatelliteProgramEditor::OnNewSatellite);
    On(ids_.renameSatellite, Notify::Clicked, &SatelliteProgramEditor::OnRenameSatellite);
    On(ids_.deleteSatellite, Notify::Clicked, &SatelliteProgramEditor::OnDeleteSatellite);
    On(ids_.newEntry, Notify::Clicked, &SatelliteProgramEditor::OnNewEntry);
    On(ids_.deleteEntry, Notify::Clicked, &SatelliteProgramEditor::OnDeleteEntry);
}

// The "#" goes before the cut, so it takes no room from the text. With width 21 at most 20 bytes
// are copied, and the cleared field always keeps a closing zero.
void SatelliteProgramEditor::PutText(char* field, int width, const QString& text) {
    QByteArray a = sys::ToCp1252(text);
    a.replace('#', QByteArray());
    a.truncate(width - 1);
    std::memset(field, 0, static_cast<size_t>(width));
    std::memcpy(field, a.constData(), static_cast<size_t>(a.size()));
}

QString SatelliteProgramEditor::FieldText(const char* field, int width) {
    return sys::FromCp1252(std::string_view(field, strnlen(field, static_cast<size_t>(width))));
}

// A true result alone does not mean a new value: the caller must check whether text is empty
// before storing it. Clearing text first makes sure that nothing old is left in it on the other
// two ways out.
bool SatelliteProgramEditor::ReadFrequency(int id, const QString& caption, unsigned flags, QString& text) {
    text.clear();
    const Typed<uint16_t> mhz = ReadSatelliteFrequency(GetItemText(id));
    if (mhz) {
        text = QString::number(*mhz);
        return true;
    }
    if (ShowsProgramText(this, id)) return true;
    return RefuseTyped(this, id, QStringLiteral("Die eingegebene Frequenz ist ungültig!"), mhz.range, caption, flags);
}

QString SatelliteProgramEditor::Folder() const { return SatelliteFolder(imported != 0); }

QString SatelliteProgramEditor::PathOf(const QString& name) const {
    return sys::FindFileNoCase(Folder(), name + QStringLiteral(".sat"));
}

// The first empty name ends the table, so used entries must stand without gaps from 0 on; an entry
// behind a gap would be neither listed nor sorted. A full table ends at MaxEntries().
int SatelliteProgramEditor::EntryCount() {
    int n = 0;
    while (n < MaxEntries() && EntryName(n)[0]) ++n;
    return n;
}

bool SatelliteProgramEditor::ReadSatellite() {
    // A file that cannot be read must not leave the last satellite's
    // programs in the tables, to be written under this one's name.
    std::memset(analog, 0, sizeof analog);
    std::memset(digital, 0, sizeof digital);
    const bool read = TransferSatelliteFile(this, kSatRead, path_, analog, digital);
    kept_ = !read && QFileInfo::exists(path_);
    return read;
}

bool SatelliteProgramEditor::WriteSatellite(const QString& path) {
    return TransferSatelliteFile(this, kSatWrite, path, analog, digital);
}

// A kept file counts as saved, so that the user can still leave its satellite or close the editor.
bool SatelliteProgramEditor::SaveSatellite() { return kept_ || WriteSatellite(path_); }

bool SatelliteProgramEditor::RenameFile(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
    ui::MessageBox(this, QStringLiteral("Datei kann nicht geschrieben werden!\n\n%1\n\n").arg(to),
                   QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
    return false;
}

// Compares each entry with all later ones and swaps whole records, so the values stay with their
// name. selected_ is not adjusted here; the callers set it anew afterwards.
void SatelliteProgramEditor::SortEntries() {
    const int n = EntryCount();
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (CompareNoCase(EntryName(j), EntryName(i)) < 0) SwapEntries(i, j);
}

void SatelliteProgramEditor::FillEntryList() {
    ui::ListBox& list = List(ids_.entries);
    list.ResetContent();
    const int n = EntryCount();
    for (int i = 0; i < n; ++i) list.AddString(FieldText(EntryName(i), 21));
}

// Deletes and inserts the line because its name may have changed. An index equal to the line count
// only inserts, as for the first entry of a new satellite, and an entry with an empty name only
// loses its line.
void SatelliteProgramEditor::ReplaceLine(int index) {
    if (index < 0) return;
    ui::ListBox& list = List(ids_.entries);
    if (index < list.GetCount()) list.DeleteString(index);
    if (EntryName(index)[0]) list.InsertString(index, FieldText(EntryName(index), 21));
}

// Keeps selected_, the controls and the marked line together; otherwise StoreEntry(selected_)
// would write the shown values into another entry.
void SatelliteProgramEditor::SelectAndShow(int index) {
    selected_ = index;
    ShowEntry(index);
    List(ids_.entries).SetCurSel(index);
}

bool SatelliteProgramEditor::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    selected_ = 0;
    ui::ListBox& satellites = List(ids_.satellites);
    for (const QString& name : SatelliteDatabaseNames(Folder())) satellites.AddString(name);
    ShowSatellite(satellites.GetCount() > 0 ? 0 : -1);
    return true;
}

// Empties the state first, so that line -1 leaves no satellite, which the other handlers recognise
// by the empty satellite_. Sorting comes after the read and before the list is filled, since lines
// and entries share their index.
void SatelliteProgramEditor::ShowSatellite(int line) {
    std::memset(analog, 0, sizeof analog);
    std::memset(digital, 0, sizeof digital);
    satellite_.clear();
    path_.clear();
    kept_ = false;
    if (line >= 0) {
        ui::ListBox& satellites = List(ids_.satellites);
        satellites.SetCurSel(line);
        satellite_ = satellites.GetText(line);
        path_ = PathOf(satellite_);
        ReadSatellite();
        SortEntries();
    }
    FillEntryList();
    SelectAndShow(EntryCount() > 0 ? 0 : -1);
}

void SatelliteProgramEditor::OnSatelliteChange() {
    ui::ListBox& satellites = List(ids_.satellites);
    const int line = satellites.GetCurSel();
    // A value that does not store, or a file that does not write, keeps
    // the satellite shown: leaving it would lose its changes.
    if (!StoreEntry(selected_) || (!satellite_.isEmpty() && !SaveSatellite())) {
        satellites.SetCurSel(satellites.FindStringExact(satellite_));
        return;
    }
    ReplaceLine(selected_);
    if (line >= 0) ShowSatellite(line);
}

void SatelliteProgramEditor::OnEntryChange() {
    ui::ListBox& list = List(ids_.entries);
    // Read before ReplaceLine, which takes the old line out and puts it back and so may disturb
    // the selection.
    const int line = list.GetCurSel();
    if (!StoreEntry(selected_)) {
        list.SetCurSel(selected_);
        return;
    }
    ReplaceLine(selected_);
    SelectAndShow(line >= 0 ? line : selected_);
}

// The name goes in as the suggestion and comes back as typed, so a refused name can be corrected
// in the next round. An empty name is returned with true; both callers treat it like Cancel.
bool SatelliteProgramEditor::AskSatelliteName(const QString& prompt, QString& name) {
    for (;;) {
        TexteingabeDlg dlg(this);
        dlg.prompt = prompt;
        dlg.input = name;
        if (dlg.DoModal() != ui::IDOK) return false;
        name = dlg.input;
        if (name.size() > kMaxSatelliteNameChars) {
            ErrorBox(this, QStringLiteral("Länge ungültig!"));
            continue;
        }
        if (!IsValidSatelliteName(name)) {
            ErrorBox(this, QStringLiteral("Der Satellitenname enthält ungültige Zeichen!"));
            continue;
        }
        return true;
    }
}

bool SatelliteProgramEditor::ConfirmOverwrite() {
    return ui::MessageBox(this, QStringLiteral("Datei existiert bereits!\n\nÜberschreiben?"),
                          QStringLiteral("Dateifehler!"), ui::MB_YESNO | ui::MB_ICONWARNING) == ui::IDYES;
}

void SatelliteProgramEditor::ListSatellite(const QString& name) {
    ui::ListBox& satellites = List(ids_.satellites);
    // Runs backwards, because each deletion moves the lines behind it up by one.
    for (int i = satellites.GetCount() - 1; i >= 0; --i)
        if (satellites.GetText(i).compare(name, Qt::CaseInsensitive) == 0) satellites.DeleteString(i);
    satellites.AddString(name);
    satellites.SetCurSel(satellites.FindStringExact(name));
    satellite_ = name;
}

void SatelliteProgramEditor::OnNewSatellite() {
    if (!satellite_.isEmpty() && (!StoreEntry(selected_) || !SaveSatellite())) return;
    ReplaceLine(selected_);
    QString name;
    if (!AskSatelliteName(QStringLiteral("Bitte Satellitennamen eingeben (max. 15 Zeichen):"), name) ||
        name.isEmpty())
        return;
    QDir().mkpath(Folder());
    const QString path = PathOf(name);
    if (QFileInfo::exists(path) && !ConfirmOverwrite()) return;
    // The new file is written from empty tables of its own: when the write
    // fails, the satellite shown so far keeps its programs, its path and its
    // selection, so that nothing empty is later written over its file.
    {
        const auto emptyAnalog = std::make_unique<SatAnalogRecord[]>(kMaxSatAnalogPrograms);
        const auto emptyDigital = std::make_unique<SatDigitalRecord[]>(kMaxSatTransponders);
        if (!TransferSatelliteFile(this, kSatWrite, path, emptyAnalog.get(), emptyDigital.get())) return;
    }
    std::memset(analog, 0, sizeof analog);
    std::memset(digital, 0, sizeof digital);
    // A file of the same name in another case is the same satellite.
    const QString existing = QFileInfo(path).completeBaseName();
    // If the path names "Astra.sat" and the user typed "ASTRA", the list gets "Astra", the name
    // the file has.
    ListSatellite(existing.compare(name, Qt::CaseInsensitive) == 0 ? existing : name);
    path_ = path;
    // Reading back the file just written also sets kept_ for the new path_; a true left from the
    // satellite before would block every save.
    ReadSatellite();
    SortEntries();
    List(ids_.entries).ResetContent();
    ShowNewSatelliteDefaults();
    selected_ = 0;
    if (!StoreEntry(0)) return;
    ReplaceLine(0);
    SelectAndShow(0);
}

void SatelliteProgramEditor::OnRenameSatellite() {
    if (satellite_.isEmpty() || !StoreEntry(selected_)) return;
    ReplaceLine(selected_);
    QString name = satellite_;
    if (!AskSatelliteName(QStringLiteral("Bitte neuen Satellitennamen eingeben (max. 15 Zeichen):"), name) ||
        name.isEmpty() || name == satellite_)
        return;
    // The path with the name exactly as typed; PathOf looks it up without regard to case and could
    // lead back to the old file.
    const QString exact = QDir(Folder()).filePath(name + QStringLiteral(".sat"));
    ui::ListBox& satellites = List(ids_.satellites);
    if (name.compare(satellite_, Qt::CaseInsensitive) == 0) {
        // Only the case changes: on a folder that ignores case the new name
        // is the old file itself, so it is renamed in place, never deleted.
        if (QFileInfo::exists(exact) && !SameFile(exact, path_) && !ConfirmOverwrite()) return;
        // The rename moves only the file, so the tables must be written to the old path first.
        if (!SaveSatellite() || !RenameFile(path_, exact)) return;
        satellites.DeleteString(satellites.FindStringExact(satellite_));
        ListSatellite(name);
        path_ = exact;
        return;
    }
    const QString path = PathOf(name);
    if (QFileInfo::exists(path) && !ConfirmOverwrite()) return;
    // A file that was not read moves as it is: the tables never held it.
    if (kept_ ? !RenameFile(path_, path) : !WriteSatellite(path)) return;
    satellites.DeleteString(satellites.FindStringExact(satellite_));
    // The old file goes only after the new one was written, so a failed write loses nothing. A
    // kept file was moved by the rename and is no longer there.
    if (!kept_) QFile::remove(path_);
    const QString existing = QFileInfo(path).completeBaseName();
    ListSatellite(existing.compare(name, Qt::CaseInsensitive) == 0 ? existing : name);
    path_ = path;
}

void SatelliteProgramEditor::OnDeleteSatellite() {
    if (satellite_.isEmpty()) return;
    const QString text = OtherTableNotice() + QStringLiteral("Satellit '") + satellite_ + QStringLiteral("' löschen?");
    if (ui::MessageBox(this, text, kDataLoss, ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) return;
    QFile::remove(path_);
    ui::ListBox& satellites = List(ids_.satellites);
    satellites.DeleteString(satellites.FindStringExact(satellite_));
    ShowSatellite(satellites.GetCount() > 0 ? 0 : -1);
}

void SatelliteProgramEditor::OnNewEntry() {
    if (satellite_.isEmpty()) return;
    if (selected_ >= 0) {
        if (!StoreEntry(selected_)) return;
        ReplaceLine(selected_);
    }
    if (List(ids_.entries).GetCount() >= MaxEntries()) {
        ErrorBox(this, LimitMessage());
        return;
    }
    const int count = EntryCount();
    // With three programs the suggestion is "Programm4".
    QString name = QStringLiteral("Programm%1").arg(count + 1);
    for (;;) {
        TexteingabeDlg dlg(this);
        dlg.prompt = QStringLiteral("Bitte Programmnamen eingeben (max. 20 Zeichen):");
        dlg.input = name;
        if (dlg.DoModal() != ui::IDOK) return;
        name = dlg.input;
        // PutText would drop the "#" anyway; removing it here makes the length test, the search
        // for a taken name and the later lookup work on the text that is stored.
        name.remove(QLatin1Char('#'));
        if (name.isEmpty()) return;
        // Counted in bytes of the code page, since that is what the field holds.
        if (sys::ToCp1252(name).size() > kMaxProgramNameChars) {
            ErrorBox(this, QStringLiteral("Länge ungültig!"));
            continue;
        }
        bool taken = false;
        for (int i = 0; i < count && !taken; ++i)
            taken = FieldText(EntryName(i), 21).compare(name, Qt::CaseInsensitive) == 0;
        if (taken) {
            ErrorBox(this, QStringLiteral("Der Programmname ist schon vergeben!"));
            continue;
        }
        break;
    }
    // The new entry is put behind the last one, where no gap arises, and sorting then moves it, so
    // its index has to be found again by name.
    ClearEntry(count);
    PutText(EntryName(count), 21, name);
    SortEntries();
    FillEntryList();
    int index = 0;
    while (index < count && FieldText(EntryName(index), 21) != name) ++index;
    SelectAndShow(index);
    CompleteNewEntry();
    ui::Edit& first = EditItem(ids_.firstValueControl);
    first.SetFocus();
    first.SetSel(0, -1);
}

void SatelliteProgramEditor::OnDeleteEntry() {
    ui::ListBox& list = List(ids_.entries);
    if (selected_ < 0 || selected_ >= list.GetCount()) return;
    const QString text = QStringLiteral("Programm '") + list.GetText(selected_) + QStringLiteral("' löschen?");
    if (ui::MessageBox(this, text, kDataLoss, ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) return;
    list.DeleteString(selected_);
    const int count = EntryCount();
    // With five entries and entry 2 deleted, entries 3 and 4 move to 2 and 3, and entry 4 is
    // cleared. Without the clearing the last one would appear twice.
    for (int i = selected_; i + 1 < count; ++i) CopyEntry(i + 1, i);
    if (count > 0) ClearEntry(count - 1);
    int next = SelectionAfterDelete(selected_);
    // Deleting the only entry gives -1 here, which shows an empty detail area.
    if (next >= EntryCount()) next = EntryCount() - 1;
    SelectAndShow(next);
}

void SatelliteProgramEditor::OnOK() {
    // Nothing is lost by closing: a value that does not store or a file
    // that does not write keeps the editor open.
    if (!StoreEntry(selected_)) return;
    if (!satellite_.isEmpty() && !SaveSatellite()) return;
    EndDialog(ui::IDOK);
}
