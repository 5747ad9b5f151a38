// The general message list: English defaults of the texts shared by the
// language runtime, the page fetching, the settings store, the user list and
// the connection settings. The program's own list follows it (ProgramMessages).

#include "localization/ProgramMessages.h"
#include "localization/modLanguages.h"

namespace modLanguages {

namespace {

// One record per line: "<KEY>text</KEY>". Texts hold no "<", ">" or "|".
const char *const kGeneralMessages[] = {
    "<MSG_TOLLGATE04>Unable to create a preferences database.  Your preferences will not be saved.</MSG_TOLLGATE04>",
    "<MSG_NOUPDATES>No updates available.</MSG_NOUPDATES>",
    "<MSG_CONNECTION01>Connection Error - Too many redirects</MSG_CONNECTION01>",
    "<MSG_CONNECTION02>Connection Error - Infinite redirects</MSG_CONNECTION02>",
    "<MSG_CONNECTION03>Your proxy requires authentication.  Please configure your proxy settings and try again.</MSG_CONNECTION03>",
    "<MSG_CONNECTION04>Authentication Required</MSG_CONNECTION04>",
    "<MSG_LANGUAGEUPDATE>The language file has been updated with version</MSG_LANGUAGEUPDATE>",
    "<MSG_TOC>Table of Contents</MSG_TOC>",
    "<MSG_TRANSSOURCE>Translation Source</MSG_TRANSSOURCE>",
    "<MSG_COMPUTER>Computer</MSG_COMPUTER>",
    "<MSG_HUMAN>Human</MSG_HUMAN>",
    "<MSG_UNKNOWN>Unknown</MSG_UNKNOWN>",
    "<MSG_HELPDL>Please wait while the help file is downloaded.  You will only have to do this once.</MSG_HELPDL>",
    "<MSG_NOHELP>No help was found: the help files of [ProgramName] are missing or hold no help.</MSG_NOHELP>",
    "<MSG_DEFAULTUSER>Default</MSG_DEFAULTUSER>",
    "<MSG_DEFAULTUSER2>You cannot delete the default user.</MSG_DEFAULTUSER2>",
    "<MSG_DEFAULTUSER3>Are you sure you want to delete</MSG_DEFAULTUSER3>",
    "<MSG_PROXY01>Proxy Enabled</MSG_PROXY01>",
    "<MSG_PROXY02>Proxy Disabled</MSG_PROXY02>",
    "<MSG_PROXY03>Auto Detect</MSG_PROXY03>",
    "<MSG_PROXY04>Manual</MSG_PROXY04>",
    "<MSG_PREFSDAMAGED>The preferences database could not be read.  It has been set aside and a new one made, so the first steps start again.  The old file is kept here:</MSG_PREFSDAMAGED>",
    "<MSG_PREFSUNREADABLE>The preferences database cannot be opened.  Please make sure that no other program is using it and that it can be read and written, then start [ProgramName] again:</MSG_PREFSUNREADABLE>",
    "<MSG_PREFSNOTSAVED>A setting could not be saved yet: the preferences database is in use or cannot be written.  It is kept while [ProgramName] runs and saved as soon as the database can be written; if the program is ended before then, or stopped by force, it is lost.  The preferences database is here:</MSG_PREFSNOTSAVED>",
    "<MSG_PASSWAIT>Please wait a moment before trying the password again.</MSG_PASSWAIT>",
    "<MSG_ALREADYRUNNING>[ProgramName] is already running, but it does not answer.  Please wait a moment and try again.</MSG_ALREADYRUNNING>",
    "<MSG_NOPROGRAMLOCK>[ProgramName] cannot make sure that it runs only once: it cannot keep its lock in any of its folders.  Please make sure that one of them can be written, then start it again.  The folders are:</MSG_NOPROGRAMLOCK>",
    "<MSG_CONNECTION05>Connection Error - Reply too large</MSG_CONNECTION05>",
    "<MSG_PROXY05>No proxy server is set</MSG_PROXY05>",
    "<MSG_PROXY06>Stored password kept</MSG_PROXY06>",
    "<MSG_LANGKEPT01>\"%1\" was not updated (there is no program data folder); the previous file was kept.</MSG_LANGKEPT01>",
    "<MSG_LANGKEPT02>\"%1\" was not updated (the file could not be written); the previous file was kept.</MSG_LANGKEPT02>",
    "<MSG_LANGKEPT03>\"%1\" was not updated (the reply is not a help file); the previous file was kept.</MSG_LANGKEPT03>",
    "<MSG_LANGKEPT04>\"%1\" was not updated (the reply is not a language file); the previous file was kept.</MSG_LANGKEPT04>",
    "<MSG_LANGKEPT05>\"%1\" was not updated (%2); the previous file was kept.</MSG_LANGKEPT05>",
    "<MSG_LANGNOTGOT01>\"%1\" was not downloaded (there is no program data folder).</MSG_LANGNOTGOT01>",
    "<MSG_LANGNOTGOT02>\"%1\" was not downloaded (the file could not be written).</MSG_LANGNOTGOT02>",
    "<MSG_LANGNOTGOT03>\"%1\" was not downloaded (the reply is not a help file).</MSG_LANGNOTGOT03>",
    "<MSG_LANGNOTGOT04>\"%1\" was not downloaded (the reply is not a language file).</MSG_LANGNOTGOT04>",
    "<MSG_LANGNOTGOT05>\"%1\" was not downloaded (%2).</MSG_LANGNOTGOT05>",
    "<MSG_PREFSSAVED>The settings that were waiting have now been saved.</MSG_PREFSSAVED>",
    "<MSG_PREFSLOST>These settings could not be saved, because the preferences database was in use or could not be written:</MSG_PREFSLOST>",
    "<MSG_PREFSBADTEXT>This setting was not saved: its text holds a broken character that the preferences database cannot store as it is:</MSG_PREFSBADTEXT>",
    "<MSG_PREFSCHANGED>These settings were changed by another program after they were changed here.  The other program's later values were kept, and the changes made here were dropped:</MSG_PREFSCHANGED>",
    "<MSG_PREFSREMADE>The preferences database was gone or damaged.  It has been made again with every setting in use:</MSG_PREFSREMADE>",
    "<MSG_PREFSREMADEKEPT>What stood in its place is kept here:</MSG_PREFSREMADEKEPT>",
    "<MSG_PREFSPLACE>The preferences database is here:</MSG_PREFSPLACE>",
    "<MSG_SETTINGCHOSELANG>Language chosen at the first start</MSG_SETTINGCHOSELANG>",
    "<MSG_SETTINGLANGVERSION>Version of the installed language files</MSG_SETTINGLANGVERSION>",
};

} // namespace

void setMessages()
{
    QString text;
    for (const char *record : kGeneralMessages)
        text += QString::fromUtf8(record) + u'\n';
    text += modProgramSpecific::setMessagesLocal();

    // The text ends with a line ending, so the last line is empty and leaves an
    // empty entry behind the records.
    const QStringList lines = text.split(u'\n');
    aMessages = QStringList(lines.size(), QString());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const qsizetype gt = line.indexOf(u'>');
        if (gt < 0)
            continue;
        QString key = line.left(gt);
        const qsizetype lt = key.indexOf(u'<');
        if (lt >= 0)
            key.remove(lt, 1);
        qsizetype end = gt + 1;
        while (end < line.size() && line.at(end) != u'<' && line.at(end) != u'>')
            ++end;
        aMessages[i] = key + u'|' + line.mid(gt + 1, end - gt - 1);
    }
}

} // namespace modLanguages
