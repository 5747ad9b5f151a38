#pragma once
// The program's ways out to the desktop, each replaceable by a test double.
// The window library installs the Qt implementations at start-up
// (installWidgetSeams); tests install recording doubles.

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace seams {

struct FileChoice {
    QString title;         // window title
    QString prompt;        // text above the list
    QString actionButton;  // caption of the accept button
    QString cancelButton;  // caption of the cancel button
    QString initialFolder; // folder to start in; empty for the default
    QStringList nameFilters;
};

struct Services {
    // Modal message box with an OK button.
    std::function<void(const QString &text)> messageBox;
    // Modal OK/Cancel question; true for OK.
    std::function<bool(const QString &text)> askOkCancel;
    // The system beep.
    std::function<void()> beep;
    // Opens an address or a local file with the desktop's default application.
    std::function<bool(const QUrl &url)> openUrl;
    // The current local date and time.
    std::function<QDateTime()> now;
    // Whether the machine has a network connection.
    std::function<bool()> isConnected;
    // One existing file chosen by the user; empty when cancelled.
    std::function<QString(const FileChoice &choice)> chooseFile;
    // A colour chosen by the user; nothing when cancelled.
    std::function<std::optional<QColor>(const QColor &initial, const QString &title)> chooseColor;
};

// The services in force. Before installWidgetSeams runs they are window-free
// defaults: message boxes go to standard error, questions answer Cancel, the
// beep is silent, pickers answer "cancelled".
Services &services();

// Puts back the window-free defaults (used by tests between cases).
void resetToDefaults();

// Once the program has been told to end by a signal (a logout, a shutdown,
// Ctrl+C in a terminal) nobody may be at the screen to answer: from then on no
// box waits. The window seams give what the window-free defaults give (a
// message goes to standard error, a question is answered Cancel, a chooser is
// cancelled); a box open at that moment ends with the event loops (main.cpp).
void setUnattended();
bool unattended();
// The window-free default of the message box: the text on standard error.
void messageToStandardError(const QString &text);

} // namespace seams
