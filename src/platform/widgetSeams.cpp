#include "platform/widgetSeams.h"

#include "core/HeldMessages.h"
#include "core/seams.h"
#include "platform/BoxKeys.h"
#include "platform/TitledMessageBox.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QWindow>

namespace seams {

namespace {

// A box or chooser belongs to its caller alone, never to a window: a window
// that goes while it is open (a pop-up that closes itself, a window the
// program closes or kid mode hides) takes nothing along, and the box can still
// be answered. The window manager still shows it over the window in use.
void showOver(QDialog &dialog, QWidget *over)
{
    if (!over || !over->window())
        return;
    dialog.winId(); // its window on the display, to name the one it belongs over
    QWindow *under = over->window()->windowHandle();
    if (dialog.windowHandle() && under)
        dialog.windowHandle()->setTransientParent(under);
}

} // namespace

void installWidgetSeams()
{
    // A key held from before a box opened never answers it.
    boxKeys::install();
    Services &s = services();
    // A program told to end by a signal shows no box: nobody may be there to answer it.
    s.messageBox = [](const QString &text) {
        if (unattended()) {
            messageToStandardError(text);
            return;
        }
        const bool childWindows = takeChildWindowMessage();
        // No message of the parent's stands over the child's window: it waits
        // until the parent's windows are back.
        if (!childWindows && parentAway()) {
            keepForParent(text);
            return;
        }
        TitledMessageBox box;
        box.setProperty(kChildWindowMessage, childWindows);
        showOver(box, QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        box.setStandardButtons(QMessageBox::Ok);
        bool answered = false;
        QObject::connect(&box, &QDialog::finished, &box, [&answered] { answered = true; });
        box.exec();
        // A box without an answer was never read: its event loop was ended by
        // the program's end (quit while it was asked for, or before), or kid
        // mode took it off the screen. It comes again once the program's event
        // loop has returned (before the program ends), or the parent is back;
        // one ended by a signal goes to standard error at once, since the end
        // may be past the place where waiting messages are shown.
        if (!answered && unattended())
            messageToStandardError(text);
        else if (!answered)
            showMessagesLater({text});
    };
    s.askOkCancel = [](const QString &text) {
        if (unattended())
            return false;
        TitledMessageBox box;
        showOver(box, QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Ok;
    };
    s.beep = [] { QApplication::beep(); };
    s.chooseFile = [](const FileChoice &choice) {
        if (unattended())
            return QString();
        QFileDialog dialog(nullptr, choice.title, choice.initialFolder);
        showOver(dialog, QApplication::activeWindow());
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Folders are listed (whatever the name filters) so they can be entered;
        // hidden files and folders stay out of sight.
        dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
        if (!choice.nameFilters.isEmpty())
            dialog.setNameFilters(choice.nameFilters);
        if (!choice.prompt.isEmpty())
            dialog.setLabelText(QFileDialog::FileName, choice.prompt);
        if (!choice.actionButton.isEmpty())
            dialog.setLabelText(QFileDialog::Accept, choice.actionButton);
        if (!choice.cancelButton.isEmpty())
            dialog.setLabelText(QFileDialog::Reject, choice.cancelButton);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    s.chooseColor = [](const QColor &initial, const QString &title) -> std::optional<QColor> {
        if (unattended())
            return std::nullopt;
        QColorDialog dialog(initial);
        dialog.setWindowTitle(title);
        showOver(dialog, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
            return std::nullopt;
        return dialog.selectedColor();
    };
}

} // namespace seams
