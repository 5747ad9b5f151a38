// The desktop file chooser behind "Browse": the real dialog, offscreen,
// driven as a parent would: it lists folders, a folder can be entered and a
// picture picked inside it, hidden files and folders stay out of sight.

#include "core/seams.h"
#include "platform/widgetSeams.h"

#include <QtTest>
#include <QtWidgets>

namespace {

// The names the dialog's list shows for the folder it is in.
QStringList shownNames(QFileDialog *dialog)
{
    auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
    QStringList names;
    if (!list || !list->model())
        return names;
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(root); ++row)
        names << list->model()->index(row, 0, root).data().toString();
    names.sort();
    return names;
}

QFileDialog *openDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(window); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

class TestFileChooser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { seams::installWidgetSeams(); }
    void entersAFolderAndPicksAPictureInside_data();
    void entersAFolderAndPicksAPictureInside();
};

void TestFileChooser::entersAFolderAndPicksAPictureInside_data()
{
    QTest::addColumn<QStringList>("nameFilters");
    QTest::newRow("no name filter") << QStringList();
    QTest::newRow("picture name filter") << QStringList{QStringLiteral("Images (*.png *.jpg)")};
}

void TestFileChooser::entersAFolderAndPicksAPictureInside()
{
    QFETCH(QStringList, nameFilters);
    QTemporaryDir top;
    QVERIFY(top.isValid());
    QVERIFY(QDir(top.path()).mkpath(QStringLiteral("holidays")));
    QVERIFY(QDir(top.path()).mkpath(QStringLiteral(".secret")));
    touch(top.filePath(QStringLiteral("top.png")));
    touch(top.filePath(QStringLiteral(".hidden.png")));
    touch(top.filePath(QStringLiteral("holidays/beach.png")));
    touch(top.filePath(QStringLiteral("holidays/.hidden.png")));

    seams::FileChoice choice;
    choice.title = QStringLiteral("Open Image");
    choice.initialFolder = top.path();
    choice.nameFilters = nameFilters;

    QStringList firstListing;
    QStringList secondListing;
    QString enteredFolder;
    QTimer::singleShot(0, this, [&] {
        QFileDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = openDialog()) != nullptr; }));
        // The listings are checked below, once the dialog has answered.
        (void)QTest::qWaitFor([&] { return shownNames(dialog).size() >= 2; }, 3000);
        firstListing = shownNames(dialog);

        // A double click on the folder enters it.
        auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
        const QModelIndex root = list->rootIndex();
        QModelIndex folder;
        for (int row = 0; row < list->model()->rowCount(root); ++row) {
            if (list->model()->index(row, 0, root).data().toString() == QLatin1String("holidays"))
                folder = list->model()->index(row, 0, root);
        }
        if (folder.isValid()) {
            list->scrollTo(folder);
            const QPoint at = list->visualRect(folder).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            (void)QTest::qWaitFor([&] { return shownNames(dialog).contains(QLatin1String("beach.png")); }, 3000);
        }
        enteredFolder = dialog->directory().absolutePath();
        secondListing = shownNames(dialog);

        // The picture inside is picked by its name and Return.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (name && folder.isValid()) {
            name->setText(QStringLiteral("beach.png"));
            QTest::keyClick(name, Qt::Key_Return);
        }
        if (openDialog())
            openDialog()->reject();
    });
    const QString chosen = seams::services().chooseFile(choice);

    QCOMPARE(firstListing, (QStringList{QStringLiteral("holidays"), QStringLiteral("top.png")}));
    QCOMPARE(QFileInfo(enteredFolder).canonicalFilePath(),
             QFileInfo(top.filePath(QStringLiteral("holidays"))).canonicalFilePath());
    QCOMPARE(secondListing, QStringList{QStringLiteral("beach.png")});
    QCOMPARE(QFileInfo(chosen).canonicalFilePath(),
             QFileInfo(top.filePath(QStringLiteral("holidays/beach.png"))).canonicalFilePath());
}

QTEST_MAIN(TestFileChooser)
#include "tst_filechooser.moc"
