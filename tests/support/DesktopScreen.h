#pragma once
// The windows are laid out for a desktop screen, the smallest in common use
// being 1366x768; the offscreen platform's own screen is 800x800, too narrow
// for a window that widens for its texts. Called in main() before the
// QApplication exists, useDesktopScreen gives an offscreen test that desktop
// screen (a test on a display keeps the display's own).

#include <QTemporaryFile>
#include <QtGlobal>

namespace pnTest {

inline void useDesktopScreen()
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    static QTemporaryFile config;
    if (!config.open())
        return;
    config.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1366, "height": 768,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}

} // namespace pnTest
