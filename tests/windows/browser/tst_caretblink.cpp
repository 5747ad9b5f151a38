// A caret blinking in a text field of a window that shows a web page puts
// only the field's pixels on the screen, as the X server sees them: the rest
// of the window, idle, is not drawn and sent again twice a second. Under
// xvfb-run, whose OpenGL draws with the processor, as on a machine without a
// graphics card. The page may draw itself meanwhile (inside its view); nothing
// else of the window changes.

#include "KidWindowFixture.h"

#include "support/EventCount.h"
#include "support/MainWindowFixture.h"
#include "support/ScreenDamage.h"
#include "support/WebEngineTestMain.h"
#include "windows/LocalPageView.h"
#include "windows/settings/frmProxy.h"

#include <QLineEdit>
#include <functional>
#include <memory>

using pnTest::waitUntil;

namespace {

// A window with a web page and a field to type in.
struct Shown {
    QLineEdit *field = nullptr;
    QWidget *view = nullptr;
};

struct Way {
    const char *name;
    std::function<Shown()> open;
};

QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

} // namespace

class TestCaretBlink : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        m_main.reset();
        m_kid.reset();
        if (frmProxy *window = frmProxy::existing())
            delete window;
    }

    void blinkDrawsOnlyTheField_data();
    void blinkDrawsOnlyTheField();

private:
    QList<Way> ways();

    std::unique_ptr<pnTest::MainWindowFixture> m_main;
    std::unique_ptr<pnTest::KidWindowFixture> m_kid;
};

QList<Way> TestCaretBlink::ways()
{
    return {
        {"main window, address field",
         [this] {
             m_main = std::make_unique<pnTest::MainWindowFixture>();
             frmMain *window = m_main->openMain();
             return Shown{window->txtURL(), window->HTMLViewer1()};
         }},
        {"kid-mode window, exit password",
         [this] {
             m_kid = std::make_unique<pnTest::KidWindowFixture>();
             frmBrowser *window = m_kid->startKidMode();
             if (!window)
                 return Shown{};
             window->ShowPass();
             return Shown{window->txtPass(), window->HTMLViewer1()};
         }},
        {"connection settings after a test, address field",
         [] {
             frmProxy *window = frmProxy::instance();
             LocalPageView *view = window->HTMLViewer1();
             bool shown = false;
             QObject::connect(view, &QWebEngineView::loadFinished, view, [&shown](bool ok) { shown = ok; });
             view->showPage(frmProxy::testPagePath(), QStringLiteral("<html><body>Connected</body></html>"));
             window->show();
             waitUntil([&] { return shown; });
             return Shown{window->txtURL(), view};
         }},
    };
}

void TestCaretBlink::blinkDrawsOnlyTheField_data()
{
    QTest::addColumn<int>("way");
    const QList<Way> all = ways();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all.at(i).name) << i;
}

void TestCaretBlink::blinkDrawsOnlyTheField()
{
    QFETCH(int, way);
    const Shown shown = ways().at(way).open();
    QVERIFY(shown.field && shown.view);
    QWidget *window = shown.field->window();
    QVERIFY(QTest::qWaitForWindowExposed(window, pnTest::kConditionWait));
    window->activateWindow();
    shown.field->setFocus();
    QVERIFY(waitUntil([&] { return window->isActiveWindow() && shown.field->hasFocus(); }));

    pnTest::ScreenDamage damage(window->winId());
    QVERIFY(damage.isReady());
    pnTest::EventCount blinks(shown.field, pnTest::isPaint);
    // From a blink on: what the opening drew is behind.
    QVERIFY(waitUntil([&] { return blinks.count > 0; }));
    damage.clear();
    blinks.count = 0;
    QVERIFY(waitUntil([&] {
        damage.collect();
        return blinks.count >= 6;
    }));
    damage.collect();

    const QRect field = inWindow(shown.field);
    const QRect page = inWindow(shown.view);
    QStringList elsewhere;
    for (const QRect &drawn : damage.rectangles()) {
        if (!field.contains(drawn) && !page.contains(drawn))
            elsewhere << describe(drawn);
    }
    QVERIFY2(elsewhere.isEmpty(),
             qPrintable(QStringLiteral("%1 blinks of the field (%2) drew %3 pixels, outside it and the page: %4")
                            .arg(blinks.count)
                            .arg(describe(field))
                            .arg(damage.pixels())
                            .arg(elsewhere.mid(0, 4).join(QStringLiteral("; ")))));
}

PN_WEBENGINE_TEST_MAIN(TestCaretBlink)
#include "tst_caretblink.moc"
