#pragma once
// The main window's menu bar: File, Edit, Go, Languages, About and Help. It only
// builds the items, each named for the code that finds it (objectName); their
// commands are bound by the main window. Shortcuts use Ctrl where the design
// says Cmd.

#include <QMenuBar>

class QMenu;

class MenuBar1 : public QMenuBar {
    Q_OBJECT
public:
    explicit MenuBar1(QWidget *parent = nullptr);

    // The top-level menu or the item of that name (letter case ignored), or nullptr.
    QAction *item(const QString &name) const;
    QMenu *menu(const QString &name) const;

private:
    void FileMenu();
    void EditMenu();
    void mnuGo();
    void mnuLanguages();
    void mnuAbout();
    void mnuHelp();
};
