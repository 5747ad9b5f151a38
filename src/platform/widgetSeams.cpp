#include "platform/widgetSeams.h"

#include "core/HeldMessages.h"
#include "core/seams.h"
#include "platform/TitledMessageBox.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace seams {

void installWidgetSeams()
{
    Services &s = services();
    s.messageBox = [](const QString &text) {
        TitledMessageBox box(QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        box.setStandardButtons(QMessageBox::Ok);
        bool answered = false;
        QObject::connect(&box, &QDialog::finished, &box, [&answered] { answered = true; });
        box.exec();
        // A box still on screen without an answer had its event loop ended by
        // the program's end (quit while it was asked for, or before): nobody
        // could read it. It comes again once the program's event loop has
        // returned, before the program ends.
        if (!answered && box.isVisible())
            showMessagesLater({text});
    };
    s.askOkCancel = [](const QString &text) {
        TitledMessageBox box(QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Ok;
    };
    s.beep = [] { QApplication::beep(); };
    s.chooseFile = [](const FileChoice &choice) {
        QFileDialog dialog(QApplication::activeWindow(), choice.title, choice.initialFolder);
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
        const QColor picked = QColorDialog::getColor(initial, QApplication::activeWindow(), title);
        if (!picked.isValid())
            return std::nullopt;
        return picked;
    };
}

} // namespace seams
