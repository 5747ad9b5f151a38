#pragma once
// Shared steps of the start-up tests: a fresh program state, the first-run
// windows driven as a user would, and the windows closed again between cases.

#include "support/SeamRecorder.h"
#include "support/TempDataHome.h"

#include "core/modPrefsStore.h"
#include "localization/modLanguages.h"
#include "windows/browser/BrowserWindowsLink.h"
#include "windows/browser/frmMain.h"
#include "windows/info/frmLangs.h"
#include "windows/info/frmSplash.h"
#include "windows/startup/frmAgreement.h"
#include "windows/startup/frmStartup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace pnTest {

// Visible top-level windows of the program.
inline QWidgetList visibleWindows()
{
    QWidgetList shown;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isWindow())
            shown.append(window);
    }
    return shown;
}

// Every window of the start-up road goes, the main one without its close
// (which would end the program); the language state starts afresh.
inline void resetStartupRoad()
{
    delete frmMain::existing();
    delete frmSplash::existing();
    delete frmLangs::existing();
    delete frmAgreement::existing();
    delete frmStartup::existing();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    modLanguages::strLang.clear();
    modLanguages::frmCallingName.clear();
    modLanguages::frmCalling = nullptr;
    modLanguages::aLangData.clear();
    browserWindows::install();
}

inline QString setting(const char *name)
{
    return modPrefsStore::getPrefsData(QString::fromLatin1(name));
}

inline void pickLanguage(frmLangs *chooser, const QString &name)
{
    QComboBox *box = chooser->cmbLang();
    const int row = box->findText(name);
    QVERIFY2(row >= 0, qPrintable(name));
    box->setCurrentIndex(row);
    emit box->activated(row);
}

} // namespace pnTest
