#pragma once
// What the analogue and the digital satellite program editor share: the list
// of satellites with new, rename and delete, the list of the selected
// satellite's programs (or packages) with new and delete, and the cycle of
// storing the shown entry before anything else happens. The whole file of a
// satellite is written when it is left; both tables go back into it, so each
// editor keeps the other's part unchanged.
#include <QString>

#include "platform/ui/Dialog.h"
#include "satellite/SatelliteFile.h"

class SatelliteProgramEditor : public ui::Dialog {
public:
    struct Ids {
        int satellites, newSatellite, renameSatellite, deleteSatellite;
        int entries, newEntry, deleteEntry;
        int firstValueControl;   // gets the focus after a new entry, text selected
    };

    SatelliteProgramEditor(int resourceId, const Ids& ids, ui::Window* parent);

    // 0: the folder Satelliten, 1: NK_Import/Satelliten; set before DoModal.
    int imported = 0;

    bool OnInitDialog() override;
    void OnOK() override;

    // Both tables of the selected satellite.
    SatAnalogRecord analog[kMaxSatAnalogPrograms] = {};
    SatDigitalRecord digital[kMaxSatTransponders] = {};
    const QString& SatelliteName() const { return satellite_; }
    int SelectedEntry() const { return selected_; }

protected:
    // The entries of this editor's table.
    virtual int MaxEntries() const = 0;
    virtual char* EntryName(int i) = 0;
    virtual void ClearEntry(int i) = 0;
    virtual void CopyEntry(int from, int to) = 0;
    virtual void SwapEntries(int a, int b) = 0;
    // Controls into entry index (-1: nothing); false after a refused value.
    virtual bool StoreEntry(int index) = 0;
    // Entry index into the controls; below 0 an empty detail area.
    virtual void ShowEntry(int index) = 0;
    // The controls of the first entry of a new satellite.
    virtual void ShowNewSatelliteDefaults() = 0;
    // After a new entry was listed and shown: fills what is still empty.
    virtual void CompleteNewEntry() = 0;
    // The first line of the delete question when the other table has entries.
    virtual QString OtherTableNotice() const = 0;
    virtual QString LimitMessage() const = 0;
    // The entry selected after entry deleted was removed.
    virtual int SelectionAfterDelete(int deleted) const = 0;

    int EntryCount();
    const Ids& ids() const { return ids_; }
    // A text of the store's code page, cut to width - 1 bytes, "#" removed (it
    // would split a line of the file).
    static void PutText(char* field, int width, const QString& text);
    static QString FieldText(const char* field, int width);
    // The frequency of field id as the file keeps it ("11000"), or false
    // after its refusal with the range (under caption, with flags). A
    // frequency of an older file the field still shows as it is gives an
    // empty text: the stored one stays.
    bool ReadFrequency(int id, const QString& caption, unsigned flags, QString& text);

private:
    QString PathOf(const QString& name) const;
    QString Folder() const;
    bool ReadSatellite();
    bool WriteSatellite(const QString& path);
    // Writes the shown satellite's file, unless it was there but could not
    // be read: that file is left as it is (its message said so).
    bool SaveSatellite();
    // Renames a satellite file as it is; false (with the message) when it cannot.
    bool RenameFile(const QString& from, const QString& to);
    void SortEntries();
    void FillEntryList();
    void ReplaceLine(int index);
    void SelectAndShow(int index);
    // Reads the satellite of that line of the list (none below 0) and shows its first entry.
    void ShowSatellite(int line);
    // The satellite name prompt; false on Cancel.
    bool AskSatelliteName(const QString& prompt, QString& name);
    bool ConfirmOverwrite();
    // Adds a satellite to the list (one line per name, whatever its case) and selects it.
    void ListSatellite(const QString& name);

    void OnSatelliteChange();
    void OnEntryChange();
    void OnNewSatellite();
    void OnRenameSatellite();
    void OnDeleteSatellite();
    void OnNewEntry();
    void OnDeleteEntry();

    Ids ids_;
    QString satellite_;    // empty: none selected
    QString path_;
    bool kept_ = false;    // path_ is there but was not read: never written
    int selected_ = 0;     // -1: no entry
};

// The satellite name a user typed for a new or renamed satellite is a plain
// file name: no "/", "\\", ".", "#" or control character.
bool IsValidSatelliteName(const QString& name);
