#include "core/ProgramInit.h"
#include "core/modDoLivery.h"
#include "core/modLivery.h"
#include "core/modPrefsStore.h"
#include "localization/modLanguages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    modDoLivery::doLivery();
    modProgramSpecific::doInitProgram();
    modLanguages::setMessages();

    modPrefsStore::setDBPaths();
    if (!modPrefsStore::DBPrefs.isEmpty() && !QFileInfo::exists(modPrefsStore::DBPrefs))
        modPrefsStore::createDatabase();

    const bool ready = !modPrefsStore::DBPrefs.isEmpty() && QFileInfo::exists(modPrefsStore::DBPrefs);
    std::printf("%s: settings store %s at %s\n", qPrintable(modLivery::lvProgName),
                ready ? "ready" : "not available", qPrintable(modPrefsStore::DBPrefs));
    std::printf("The browser windows are not built yet; they arrive with the start-up work of issue 9.\n");
    return ready ? 0 : 1;
}
