#pragma once
// The password that protects a project against writes to the hardware (the
// MTP function): the prompt, the check before a write and the scrambled
// form kept in the project block. Unit and system programming gate on the
// check, so it lives below the windows that call it.
#include <QString>
#include <cstdint>

#include "platform/ui/Dialog.h"

inline constexpr int IDD_PASSWORTEINGABE = 201;
inline constexpr int IDC_PASSWORTEINGABE_PROMPT = 1101;
inline constexpr int IDC_PASSWORTEINGABE_INPUT = 1102;

// The longest password and the size of its stored form (a NUL follows).
inline constexpr int kMtpPasswordMaxLength = 6;

// The modal password prompt: the caller sets the prompt, runs it and reads
// the password after "OK".
class PassworteingabeDlg : public ui::Dialog {
public:
    explicit PassworteingabeDlg(ui::Window* parent = nullptr);

    QString prompt;
    QString password;

    void DoDataExchange(bool save) override;
};

// true when writing may go on: the project is not protected, the password
// was entered correctly earlier in this project, or it is entered now.
bool CheckMtpPassword(ui::Window* owner);

// 1 when the typed text (7 bytes, NUL-terminated ANSI) is the stored
// password in full, else 0 after the message that says so.
int VerifyMtpPassword(ui::Window* owner, const uint8_t* stored, const uint8_t* typed);

// The first characters of a typed text as the 7-byte buffer the check takes.
void TypedPasswordBytes(const QString& text, uint8_t out[kMtpPasswordMaxLength + 1]);

// Whether a new password may be stored: 1 to 6 printable ASCII characters.
bool IsValidMtpPassword(const QString& text);

// Stores the scrambled password in the project block (the caller checked it).
void StoreMtpPassword(const QString& text);
