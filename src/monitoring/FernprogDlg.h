#pragma once
// "Fernprogrammierung": dials a remote head end's bus-controller modem,
// identifies itself with the identification code and holds the line while
// every bus transaction of the program travels over it; hangs up on request
// or after five minutes without bus traffic. Modeless; the main window owns
// it through RemoteProgrammingWindow.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "platform/ui/Dialog.h"
#include "shell/RemoteProgrammingWindow.h"

class FernprogDlg : public ui::Dialog, public RemoteProgrammingWindow {
public:
    explicit FernprogDlg(ui::Window* owner = nullptr);

    // The window from its template, without a parent window.
    bool CreateModeless();
    // Where the link state is mirrored (1 connected, 0 not).
    void SetConnectedFlag(int* flag) { m_connectedFlag = flag; }

    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(int timerId) override;
    // Button 4: dial, cancel a running dial, or hang up.
    void OnConnectButton();

    // RemoteProgrammingWindow
    bool Create(ui::Window* owner, int* connected) override;
    bool IsCreated() const override { return ui::Window::IsCreated(); }
    bool IsMinimised() const override;
    void Restore() override;
    bool IsConnected() const override { return m_connected != 0; }
    void HangUp() override;
    void Destroy() override { DestroyWindow(); }

    int DialState() const { return m_dialState; }
    int IdleTicks() const { return m_idleTicks; }

private:
    void StepDial();
    void Dial();
    void Identify();
    // Back to idle after a failed step.
    void ResetDial();
    void WatchIdle();
    void SetConnected(int on);
    void SetStatus(const QString& text);
    void SetProgress(int pos);
    void SetButton(const QString& text, bool enabled);

    ui::Window* m_owner = nullptr;
    int* m_connectedFlag = nullptr;
    int m_dialState = 0;
    int m_connected = 0;
    int m_idleTicks = 0;
    QByteArray m_number;          // ANSI, at most 15 characters
    uint8_t m_ident[9] = {};      // ANSI, 8 characters and a NUL
    QByteArray m_dialAnswer;      // the first 7 characters of the dial answer
    int m_port = -1;
    QString m_numberText;
    QString m_identText;
};
