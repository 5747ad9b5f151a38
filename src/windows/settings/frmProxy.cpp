#include "windows/browser/ParentWindows.h"
#include "windows/settings/frmProxy.h"

#include "core/HttpFetch.h"
#include "core/ProxyPassword.h"
#include "core/ProxySettings.h"
#include "core/Settings.h"
#include "core/modUsefulFunctions.h"
#include "localization/modLanguages.h"
#include "windows/translation/CaptionFit.h"
#include "windows/translation/LanguageFollow.h"
#include "windows/translation/WindowTranslation.h"
#include "windows/AwaitedField.h"
#include "windows/LocalPageView.h"
#include "windows/UpDownArrows.h"
#include "windows/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <optional>

namespace {

// Window coordinates of the design, turned into those of the parent.
void place(QWidget *w, QWidget *parent, int left, int top, int width, int height)
{
    const QPoint origin = parent->isWindow() ? QPoint() : parent->mapTo(parent->window(), QPoint());
    w->setGeometry(left - origin.x(), top - origin.y(), width, height);
}

QLabel *rightLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

using settings::Key;

QString caption(const char *key)
{
    return modLanguages::getCaption(QString::fromLatin1(key));
}

// The status line for a proxy mode ("" for a mode that sets none).
QString statusText(int mode)
{
    switch (mode) {
    case 0:
        return caption("MSG_PROXY02");
    case 1:
        return caption("MSG_PROXY03") + QStringLiteral(": ") + caption("MSG_PROXY02");
    case 3:
        return caption("MSG_PROXY04") + QStringLiteral(": ") + caption("MSG_PROXY01");
    default:
        return QString();
    }
}

} // namespace

frmProxy::frmProxy()
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(QStringLiteral("Connection Settings"));
    setFixedSize(666, 416);
    buildControls();
    languageFollow::follow(this, [this] { followLanguage(); });
}

void frmProxy::buildControls()
{
    m_grpProxy = new QGroupBox(QStringLiteral("Proxy Configuration"), this);
    place(m_grpProxy, this, 20, 14, 300, 382);

    const QList<QPair<int, QString>> modes = {
        {0, QStringLiteral("No proxy")},
        {1, QStringLiteral("Auto-detect settings for this network")},
        {3, QStringLiteral("Manual configuration:")},
    };
    int top = 37;
    for (const auto &[index, text] : modes) {
        auto *rb = new QRadioButton(text, m_grpProxy);
        place(rb, m_grpProxy, 29, top, 281, 20);
        top += 20;
        m_rbProxy.insert(index, rb);
        connect(rb, &QRadioButton::toggled, this, [this, index = index](bool on) {
            if (on)
                rbProxy_Action(index);
        });
    }

    m_grpManual = new QGroupBox(m_grpProxy);
    place(m_grpManual, m_grpProxy, 29, 100, 281, 188);
    m_grpManual->setEnabled(false);

    m_lblProxy = rightLabel(QStringLiteral("HTTP Proxy:"), m_grpManual);
    place(m_lblProxy, m_grpManual, 33, 120, 92, 20);
    m_txtServer = new QLineEdit(m_grpManual);
    place(m_txtServer, m_grpManual, 137, 120, 151, 22);
    m_lblPort = rightLabel(QStringLiteral("Port:"), m_grpManual);
    place(m_lblPort, m_grpManual, 81, 152, 44, 20);
    m_txtPort = new QLineEdit(m_grpManual);
    place(m_txtPort, m_grpManual, 137, 152, 134, 22);
    m_upDownArrows1 = new UpDownArrows(m_grpManual);
    place(m_upDownArrows1, m_grpManual, 275, 152, 13, 23);
    m_chkAuth = new QCheckBox(QStringLiteral("Use authentication"), m_grpManual);
    place(m_chkAuth, m_grpManual, 137, 187, 151, 20);
    m_lblUsername = rightLabel(QStringLiteral("Username:"), m_grpManual);
    place(m_lblUsername, m_grpManual, 33, 219, 100, 20);
    m_txtUser = new QLineEdit(m_grpManual);
    place(m_txtUser, m_grpManual, 137, 217, 151, 22);
    m_lblPassword = rightLabel(QStringLiteral("Password:"), m_grpManual);
    place(m_lblPassword, m_grpManual, 33, 253, 100, 20);
    m_txtPass = new QLineEdit(m_grpManual);
    m_txtPass->setEchoMode(QLineEdit::Password);
    m_passField = new AwaitedField(m_txtPass);
    place(m_txtPass, m_grpManual, 137, 253, 151, 22);

    m_txtStatus = new QLabel(QStringLiteral("Proxy Status"), m_grpProxy);
    m_txtStatus->setTextFormat(Qt::PlainText);
    m_txtStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(m_txtStatus, m_grpProxy, 29, 300, 281, 20);

    m_grpTest = new QGroupBox(QStringLiteral("Connection Test"), this);
    place(m_grpTest, this, 332, 17, 314, 379);
    m_lblURL = rightLabel(QStringLiteral("URL:"), m_grpTest);
    place(m_lblURL, m_grpTest, 350, 38, 57, 20);
    m_txtURL = new QLineEdit(QStringLiteral("http://www.example.com"), m_grpTest);
    place(m_txtURL, m_grpTest, 419, 37, 150, 22);
    m_cmdGO = new QPushButton(QStringLiteral("Go"), m_grpTest);
    m_cmdGO->setAutoDefault(false);
    place(m_cmdGO, m_grpTest, 581, 37, 46, 22);
    m_ta1 = new QPlainTextEdit(m_grpTest);
    m_ta1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ta1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ta1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    place(m_ta1, m_grpTest, 350, 77, 277, 128);
    m_htmlViewer1 = new LocalPageView(m_grpTest);
    place(m_htmlViewer1, m_grpTest, 350, 219, 277, 169);

    // Keyboard order of the design.
    QWidget *order[] = {m_rbProxy[0], m_rbProxy[1], m_rbProxy[3], m_txtServer, m_txtPort,
                        m_chkAuth, m_txtUser, m_txtPass, m_txtURL, m_cmdGO, m_ta1};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    registerControl(QStringLiteral("grpProxy"), m_grpProxy);
    for (auto it = m_rbProxy.cbegin(); it != m_rbProxy.cend(); ++it)
        registerControl(QStringLiteral("rbProxy"), it.value(), it.key());
    registerControl(QStringLiteral("grpManual"), m_grpManual);
    registerControl(QStringLiteral("lblProxy"), m_lblProxy);
    registerControl(QStringLiteral("txtServer"), m_txtServer);
    registerControl(QStringLiteral("lblPort"), m_lblPort);
    registerControl(QStringLiteral("txtPort"), m_txtPort);
    registerControl(QStringLiteral("UpDownArrows1"), m_upDownArrows1);
    registerControl(QStringLiteral("chkAuth"), m_chkAuth);
    registerControl(QStringLiteral("lblUsername"), m_lblUsername);
    registerControl(QStringLiteral("txtUser"), m_txtUser);
    registerControl(QStringLiteral("lblPassword"), m_lblPassword);
    registerControl(QStringLiteral("txtPass"), m_txtPass);
    registerControl(QStringLiteral("txtStatus"), m_txtStatus);
    registerControl(QStringLiteral("grpTest"), m_grpTest);
    registerControl(QStringLiteral("lblURL"), m_lblURL);
    registerControl(QStringLiteral("txtURL"), m_txtURL);
    registerControl(QStringLiteral("cmdGO"), m_cmdGO);
    registerControl(QStringLiteral("ta1"), m_ta1);
    registerControl(QStringLiteral("HTMLViewer1"), m_htmlViewer1);

    // The check box stores what the user sets; a value shown by the mode
    // switch is not a choice and stores nothing.
    connect(m_chkAuth, &QCheckBox::clicked, this, &frmProxy::chkAuth_Action);
    // Every edit by the user stores the field (typing, pasting, dropping);
    // text set by the window itself stores nothing.
    connect(m_txtServer, &QLineEdit::textEdited, this, &frmProxy::txtServer_KeyUp);
    connect(m_txtPort, &QLineEdit::textEdited, this, &frmProxy::txtPort_KeyUp);
    connect(m_txtUser, &QLineEdit::textEdited, this, &frmProxy::txtUser_KeyUp);
    connect(m_passField, &AwaitedField::edited, this, &frmProxy::txtPass_KeyUp);
    connect(m_passField, &AwaitedField::filled, this, [this](const QString &password) { m_passShown = password; });
    connect(m_txtPass, &QLineEdit::returnPressed, this, [] { modUsefulFunctions::keepTypedProxyPassword(); });
    connect(m_upDownArrows1, &UpDownArrows::up, this, &frmProxy::UpDownArrows1_Up);
    connect(m_upDownArrows1, &UpDownArrows::down, this, &frmProxy::UpDownArrows1_Down);
    connect(m_cmdGO, &QPushButton::clicked, this, &frmProxy::cmdGO_Action);
}

// The texts the window sets into its controls as it goes: the status line
// of each mode, and the password field's note that the stored password is
// kept (while the keyring has not told it).
QList<QPair<QWidget *, QStringList>> frmProxy::runTimeTexts() const
{
    return {
        {m_txtStatus, {statusText(0), statusText(1), statusText(3)}},
        {m_txtPass, {caption("MSG_PROXY06")}},
    };
}

// The captions of the translation, and the texts the window shows later,
// get the room they need: first the free room beside them; when that is not
// enough, the proxy panel widens, the connection test panel moves right and
// the window grows by as much.
void frmProxy::fitProxyPanel()
{
    const auto texts = runTimeTexts();
    const auto fitTexts = [&texts] {
        for (const auto &[control, shown] : texts)
            captionFit::fitTexts(control, shown);
    };
    fitTexts();
    int wider = 0;
    for (const QWidget *control : m_grpProxy->findChildren<QWidget *>())
        wider = qMax(wider, captionFit::shortfall(control));
    for (const auto &[control, shown] : texts) {
        for (const QString &text : shown)
            wider = qMax(wider, captionFit::shortfall(control, text));
    }
    if (wider <= 0)
        return;
    widenProxyPanel(wider);
    captionFit::fitCaptions(this);
    fitTexts();
}

void frmProxy::widenProxyPanel(int pixels)
{
    m_panelWidened += pixels;
    m_grpProxy->resize(m_grpProxy->width() + pixels, m_grpProxy->height());
    m_grpTest->move(m_grpTest->x() + pixels, m_grpTest->y());
    setFixedSize(width() + pixels, height());
}

void frmProxy::followLanguage()
{
    // The panel back at its design width first: the new texts may need less.
    widenProxyPanel(-m_panelWidened);
    modLanguages::retranslateForm(this, QStringLiteral("FRMPROXY"));
    fitProxyPanel();
    for (auto it = m_rbProxy.cbegin(); it != m_rbProxy.cend(); ++it) {
        if (it.value()->isChecked())
            m_txtStatus->setText(statusText(it.key()));
    }
    m_passField->setHint(caption("MSG_PROXY06"));
}

void frmProxy::Event_Open()
{
    modUsefulFunctions::AdjustButtons(this);
    modLanguages::translateForm(this, QStringLiteral("FRMPROXY"));
    fitProxyPanel();
    const QString mode = settings::text(Key::iProxy);
    m_showingStored = true;
    for (int index : {0, 1, 3}) {
        if (mode == QString::number(index))
            m_rbProxy[index]->setChecked(true);
    }
    m_showingStored = false;
}

void frmProxy::rbProxy_Action(int index)
{
    // Stored first: the settings are read back from the store below.
    if (m_showingStored)
        settings::storeBack(Key::iProxy, QString::number(index));
    else
        settings::saveNumber(Key::iProxy, index);
    // The password is asked apart, without waiting (showStoredPassword).
    const settings::Proxy proxy = settings::readProxy(settings::PasswordRead::never);

    switch (index) {
    case 0:
        m_grpManual->setEnabled(false);
        m_txtStatus->setText(statusText(index));
        break;
    case 1:
        m_grpManual->setEnabled(false);
        m_txtStatus->setText(statusText(index));
        // The display only: the stored values stay for the next manual choice.
        m_txtServer->clear();
        m_txtPort->clear();
        m_txtUser->clear();
        ++m_passAsk;
        m_passField->show(QString());
        m_chkAuth->setChecked(false);
        break;
    case 3:
        m_grpManual->setEnabled(true);
        m_txtStatus->setText(statusText(index));
        m_txtServer->setText(proxy.server);
        m_txtPort->setText(QString::number(proxy.port));
        m_chkAuth->setChecked(proxy.auth);
        m_txtUser->setText(proxy.user);
        showStoredPassword();
        break;
    default:
        break;
    }
}

void frmProxy::showStoredPassword()
{
    const int ask = ++m_passAsk;
    const std::optional<QString> known =
        modUsefulFunctions::askProxyPassword(this, [this, ask](const QString &password) {
            // Only into a field the parent has left as it was: what they made of it stays.
            if (ask == m_passAsk)
                m_passField->arrive(password);
        });
    if (known) {
        m_passField->show(*known);
        return;
    }
    // Unknown is not empty: the field stays empty, says that the stored
    // password is kept, and nothing stores one in its place.
    m_passField->await(caption("MSG_PROXY06"));
}

void frmProxy::stepPort(int delta)
{
    const QString text = m_txtPort->text();
    bool numeric = false;
    text.trimmed().toInt(&numeric);
    if (numeric)
        m_txtPort->setText(QString::number(qint64(modUsefulFunctions::cInt(text)) + delta));
    settings::save(Key::iProxyPort, m_txtPort->text());
}

void frmProxy::UpDownArrows1_Down()
{
    stepPort(-1);
}

void frmProxy::UpDownArrows1_Up()
{
    stepPort(+1);
}

void frmProxy::chkAuth_Action()
{
    settings::saveFlag(Key::bProxyAuth, m_chkAuth->isChecked());
}

void frmProxy::txtServer_KeyUp()
{
    settings::save(Key::sProxyServer, m_txtServer->text());
}

void frmProxy::txtPort_KeyUp()
{
    settings::save(Key::iProxyPort, m_txtPort->text());
}

void frmProxy::txtUser_KeyUp()
{
    settings::save(Key::sProxyUser, m_txtUser->text());
}

// Never waits: the fetches use the text at once, and the keyring takes it in
// the background once it is whole (Go, Return, the window closes, the
// program ends), never a part of it.
void frmProxy::txtPass_KeyUp()
{
    m_passField->stand();
    m_passShown = m_txtPass->text();
    modUsefulFunctions::typeProxyPassword(m_passShown);
}

void frmProxy::closeEvent(QCloseEvent *event)
{
    modUsefulFunctions::keepTypedProxyPassword();
    QWidget::closeEvent(event);
}

void frmProxy::saveProxy()
{
    if (!m_rbProxy[3]->isChecked())
        return;
    // The password only when the field shows another one than the window put there.
    std::optional<QString> password;
    if (m_txtPass->text() != m_passShown) {
        password = m_txtPass->text();
        m_passShown = *password;
        m_passField->stand();
    }
    settings::saveManualProxy(m_txtServer->text(), m_txtPort->text(), m_chkAuth->isChecked(), m_txtUser->text(),
                              password);
    modUsefulFunctions::keepTypedProxyPassword();
}

QString frmProxy::testPagePath()
{
    return modUsefulFunctions::programFile(QStringLiteral("temp.html"));
}

QString frmProxy::testPageText(const QString &result)
{
    if (result.contains(QLatin1String("<html>"), Qt::CaseInsensitive))
        return result;
    return QStringLiteral("<html><body>") + result + QStringLiteral("</body></html>");
}

void frmProxy::cmdGO_Action()
{
    saveProxy();
    m_ta1->clear();
    // The window may be closed while the fetch waits for its answer.
    const QPointer<frmProxy> self(this);
    const QPointer<QPlainTextEdit> log(m_ta1);
    const QString result = modUsefulFunctions::getURLSource(
        m_txtURL->text(),
        [log](const QString &text) {
            if (!log)
                return;
            log->moveCursor(QTextCursor::End);
            log->insertPlainText(text);
        },
        0, 30);
    if (!self)
        return;

    // Each test replaces the page; one that cannot be written shows from its
    // text, so the view never passes off the page before as this result.
    const QString path = testPagePath();
    if (!path.isEmpty())
        QFile::remove(path);
    m_htmlViewer1->showPage(path, testPageText(result));
    m_ta1->moveCursor(QTextCursor::Start);
}

void installConnectionSettingsOpener()
{
    modUsefulFunctions::setConnectionSettingsOpener([] {
        if (!parentWindows::mayOpen())
            return;
        frmProxy *window = frmProxy::instance();
        windowPlacement::showInFront(window);
    });
}
