/*
 * Keeps a project's MTP password in scrambled form in the project block and asks for it before a
 * write. CheckMtpPassword runs the prompt, turns the text into bytes with TypedPasswordBytes and
 * lets VerifyMtpPassword compare them with the stored form; a match sets g_mtpUnlocked, which
 * spares later prompts. StoreMtpPassword uses the same byte conversion, and its scrambling and the
 * comparison in VerifyMtpPassword have to change together.
 */
#include "planning/MtpPassword.h"

#include <algorithm>
#include <cstring>

#include "model/Store.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace {

// Added to every character of the stored form. With it, no printable ASCII
// character at any of the six places is stored as 0, which ends the form.
constexpr uint8_t kScramble = 0x5A;

constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kLastPrintable = 0x7E;

int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_PASSWORTEINGABE, [] {
        ui::DialogTemplate t;
        t.resourceId = IDD_PASSWORTEINGABE;
        t.caption = QStringLiteral("Passwortschutz für MTP-Funktion");
        t.cx = 186;
        t.cy = 70;
        t.controls = {
            {IDC_PASSWORTEINGABE_PROMPT, ui::Kind::Label, QStringLiteral("Bitte geben Sie das Passwort ein:"), 10, 10,
             166, 10, 0, 0},
            {IDC_PASSWORTEINGABE_INPUT, ui::Kind::Edit, QString(), 10, 24, 100, 12, ui::S_PASSWORD,
             kMtpPasswordMaxLength},
            {ui::IDOK, ui::Kind::Button, QStringLiteral("OK"), 72, 48, 50, 14, ui::S_DEFAULT, 0},
            {ui::IDCANCEL, ui::Kind::Button, QStringLiteral("Abbrechen"), 126, 48, 50, 14, 0, 0},
        };
        return t;
    });
    return IDD_PASSWORTEINGABE;
}

// Serves the scrambled and the typed form alike: both end at the first 0 byte, and the limit stops
// the count at 6 when no 0 comes earlier.
int StoredLength(const uint8_t* stored) {
    int n = 0;
    while (n < kMtpPasswordMaxLength && stored[n] != 0) ++n;
    return n;
}

}  // namespace

PassworteingabeDlg::PassworteingabeDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {}

void PassworteingabeDlg::DoDataExchange(bool save) {
    if (save) {
        prompt = GetItemText(IDC_PASSWORTEINGABE_PROMPT);
        password = GetItemText(IDC_PASSWORTEINGABE_INPUT);
    } else {
        SetItemText(IDC_PASSWORTEINGABE_PROMPT, prompt);
        SetItemText(IDC_PASSWORTEINGABE_INPUT, password);
    }
}

void TypedPasswordBytes(const QString& text, uint8_t out[kMtpPasswordMaxLength + 1]) {
    // Zeroing all 7 bytes first ends a text of any length with a NUL, since at most 6 are copied
    // over it.
    std::memset(out, 0, kMtpPasswordMaxLength + 1);
    const QByteArray ansi = sys::ToCp1252(text.left(kMtpPasswordMaxLength));
    std::memcpy(out, ansi.constData(), static_cast<size_t>(std::min<qsizetype>(ansi.size(), kMtpPasswordMaxLength)));
}

int VerifyMtpPassword(ui::Window* owner, const uint8_t* stored, const uint8_t* typed) {
    // The whole password must be typed: a longer or shorter text is wrong
    // even when its common part matches.
    const int n = StoredLength(stored);
    bool match = StoredLength(typed) == n;
    // Compares without restoring the plain text. An 'A' (0x41) at index 2 is stored as 0x41 + 2 +
    // 0x5A = 0x9D; 0x9D - 2 and 0x41 + 0x5A both give 0x9B. The casts keep both sides to 8 bits.
    for (int i = 0; match && i < n; ++i)
        match = static_cast<uint8_t>(stored[i] - i) == static_cast<uint8_t>(typed[i] + kScramble);
    if (match) return 1;
    ui::MessageBox(owner, QStringLiteral("Das eingegebene Passwort ist falsch!"), QStringLiteral("Information"),
                   ui::MB_OK | ui::MB_ICONWARNING);
    return 0;
}

bool CheckMtpPassword(ui::Window* owner) {
    if (g_project.U8(ProjectBlock::kMtpPasswordSet) == 0 || g_mtpUnlocked) return true;
    PassworteingabeDlg dlg(owner);
    dlg.prompt = QStringLiteral("Bitte Passwort eingeben:");
    // Cancelling refuses without a message, while a wrong password is reported by
    // VerifyMtpPassword itself.
    if (dlg.DoModal() != ui::IDOK) return false;
    uint8_t typed[kMtpPasswordMaxLength + 1];
    TypedPasswordBytes(dlg.password, typed);
    if (VerifyMtpPassword(owner, g_project.At(ProjectBlock::kMtpPassword), typed) != 1) return false;
    g_mtpUnlocked = 1;
    return true;
}

bool IsValidMtpPassword(const QString& text) {
    // The loop below would accept an empty text, so the length is tested first.
    if (text.isEmpty() || text.size() > kMtpPasswordMaxLength) return false;
    for (QChar c : text)
        if (c.unicode() < kFirstPrintable || c.unicode() > kLastPrintable) return false;
    return true;
}

void StoreMtpPassword(const QString& text) {
    uint8_t plain[kMtpPasswordMaxLength + 1];
    TypedPasswordBytes(text, plain);
    // Clears the whole field so that a shorter new password keeps no tail of a longer old one,
    // which StoredLength would count.
    g_project.Fill(ProjectBlock::kMtpPassword, ProjectBlock::kMtpPasswordLength, 0);
    for (int i = 0; i < kMtpPasswordMaxLength && plain[i] != 0; ++i)
        g_project.SetU8(ProjectBlock::kMtpPassword + static_cast<size_t>(i),
                        static_cast<uint8_t>(plain[i] + i + kScramble));
}
