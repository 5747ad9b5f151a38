#pragma once
// main() for test programs that drive real web views against the loopback fixture.
// Link the test with pebblenook_ui and declare it WEBENGINE in pn_add_test.

#include "HttpFixture.h"
#include "WebFixture.h"
#include "WindowManager.h"

#include <QApplication>
#include <QTest>

// Reserves the fixture's port and points Chromium at it before QApplication
// exists, then runs the QTest object. In the tests, pnTest::webFixture() is the
// fixture: every http address (http://kids.example/, http://127.0.0.1/ ...)
// loaded by a web view arrives there in proxy form.
#define PN_WEBENGINE_TEST_MAIN_WITH(TestObject, Prelude)                    \
    int main(int argc, char *argv[])                                        \
    {                                                                       \
        Prelude                                                             \
        pnTest::WebEngineProxySetup pnProxySetup;                           \
        if (!pnProxySetup.isValid())                                        \
            return 1;                                                       \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);         \
        QApplication app(argc, argv);                                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                            \
        pnTest::HttpFixture pnFixture(pnProxySetup.takeListener());         \
        pnTest::setWebFixture(&pnFixture);                                  \
        int result = 0;                                                     \
        {                                                                   \
            TestObject tc;                                                  \
            QTEST_SET_MAIN_SOURCE_PATH                                      \
            result = QTest::qExec(&tc, argc, argv);                         \
        }                                                                   \
        pnTest::setWebFixture(nullptr);                                     \
        return result;                                                      \
    }

#define PN_WEBENGINE_TEST_MAIN(TestObject) PN_WEBENGINE_TEST_MAIN_WITH(TestObject, )

// The same under a window manager of the test's own (see WindowManager.h),
// started before the application connects to the display.
#define PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestObject)                \
    PN_WEBENGINE_TEST_MAIN_WITH(TestObject, pnTest::WindowManager pnWindowManager;)
