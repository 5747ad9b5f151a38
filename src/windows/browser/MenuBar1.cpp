#include "windows/browser/MenuBar1.h"

#include "core/BundlePictures.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

namespace {

QIcon iconOf(const QImage &picture)
{
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

QMenu *makeMenu(QMenuBar *bar, const QString &name, const QString &text)
{
    QMenu *menu = bar->addMenu(text);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction *makeItem(QMenu *menu, const QString &name, const QString &text, const QKeySequence &shortcut,
                 const QImage &icon, QAction::MenuRole role = QAction::NoRole)
{
    auto *item = new QAction(iconOf(icon), text, menu);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    item->setMenuRole(role);
    menu->addAction(item);
    return item;
}

void makeSeparator(QMenu *menu, const QString &name)
{
    // A separator is drawn as a line only: some styles draw a separator's text.
    menu->addSeparator()->setObjectName(name);
}

} // namespace

MenuBar1::MenuBar1(QWidget *parent) : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MenuBar1"));
    FileMenu();
    EditMenu();
    mnuGo();
    mnuLanguages();
    mnuAbout();
    mnuHelp();
}

void MenuBar1::FileMenu()
{
    QMenu *m = makeMenu(this, QStringLiteral("FileMenu"), QStringLiteral("&File"));
    makeItem(m, QStringLiteral("mnuAddWebsite"), QStringLiteral("Add Website"), QKeySequence(QStringLiteral("Ctrl++")), v_1_0904());
    makeItem(m, QStringLiteral("mnuEditSites"), QStringLiteral("Edit Websites"), QKeySequence(QStringLiteral("Ctrl+E")), v_1_02111());
    makeItem(m, QStringLiteral("mnuSettings"), QStringLiteral("Preferences"), QKeySequence(QStringLiteral("Ctrl+P")), v_1_09081(),
            QAction::PreferencesRole);
    makeItem(m, QStringLiteral("FileQuit"), QStringLiteral("&Quit"), QKeySequence(QStringLiteral("Ctrl+Q")), v_1_0907(),
            QAction::QuitRole);
}

void MenuBar1::EditMenu()
{
    QMenu *m = makeMenu(this, QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    makeItem(m, QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QKeySequence(QStringLiteral("Ctrl+Z")), v_1_0709());
    makeSeparator(m, QStringLiteral("UntitledMenu1"));
    makeItem(m, QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QKeySequence(QStringLiteral("Ctrl+X")), v_1_0608());
    makeItem(m, QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C")), v_1_0610());
    makeItem(m, QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QKeySequence(QStringLiteral("Ctrl+V")), v_1_0609());
    makeItem(m, QStringLiteral("EditClear"), QStringLiteral("&Delete"), QKeySequence(), v_1_0809());
    makeSeparator(m, QStringLiteral("UntitledMenu0"));
    makeItem(m, QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"), QKeySequence(QStringLiteral("Ctrl+A")), v_1_0904());
}

void MenuBar1::mnuGo()
{
    QMenu *m = makeMenu(this, QStringLiteral("mnuGo"), QStringLiteral("&Go"));
    makeItem(m, QStringLiteral("mnuBack"), QStringLiteral("Back"), QKeySequence(QStringLiteral("Ctrl+[")), v_1_0709());
    makeItem(m, QStringLiteral("mnuForward"), QStringLiteral("Forward"), QKeySequence(QStringLiteral("Ctrl+]")), v_1_08013());
    makeItem(m, QStringLiteral("mnuHome"), QStringLiteral("Home"), QKeySequence(QStringLiteral("Ctrl+Shift+H")), v_1_01033());
    makeItem(m, QStringLiteral("mnuKidMode"), QStringLiteral("Kid Mode"), QKeySequence(QStringLiteral("Ctrl+K")), v_1_05012());
}

void MenuBar1::mnuLanguages()
{
    QMenu *m = makeMenu(this, QStringLiteral("mnuLanguages"), QStringLiteral("&Languages"));
    makeItem(m, QStringLiteral("mnuChangeLanguages"), QStringLiteral("&Change Language"), QKeySequence(), v_1_0413());
}

void MenuBar1::mnuAbout()
{
    QMenu *m = makeMenu(this, QStringLiteral("mnuAbout"), QStringLiteral("&About"));
    makeItem(m, QStringLiteral("mnuAboutThis"), QStringLiteral("&About this software"), QKeySequence(), SymbolInformation());
}

void MenuBar1::mnuHelp()
{
    QMenu *m = makeMenu(this, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    makeItem(m, QStringLiteral("mnuViewHelp"), QStringLiteral("View &Help"), QKeySequence(Qt::Key_F1), SymbolHelp());
}

QAction *MenuBar1::item(const QString &name) const
{
    const QList<QAction *> menus = actions();
    for (QAction *menuAction : menus) {
        if (menuAction->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return menuAction;
        if (QMenu *m = menuAction->menu()) {
            const QList<QAction *> items = m->actions();
            for (QAction *a : items)
                if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
                    return a;
        }
    }
    return nullptr;
}

QMenu *MenuBar1::menu(const QString &name) const
{
    QAction *a = item(name);
    return a ? a->menu() : nullptr;
}
