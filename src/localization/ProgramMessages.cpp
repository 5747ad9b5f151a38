// The program message list: English defaults of the texts of the web filter,
// kid mode and the program's windows, in record order. The translator tool writes
// the same text as the message section of the English translation file.

#include "localization/ProgramMessages.h"

namespace modProgramSpecific {

namespace {

const char *const kProgramMessages[] = {
    "<FRMSCREENSHOT_CAPTION>Please wait while the page loads</FRMSCREENSHOT_CAPTION>",
    "<MSG_SCREENNOW>Position the page content as desired and press the take screenshot button</MSG_SCREENNOW>",
    "<MSG_TRUE>True</MSG_TRUE>",
    "<MSG_FALSE>False</MSG_FALSE>",
    "<MSG_TIMEUP>Time's Up!</MSG_TIMEUP>",
    "<MSG_RULE01>Page Change</MSG_RULE01>",
    "<MSG_RULE02>Sub Directory</MSG_RULE02>",
    "<MSG_RULE03>Parent Directory</MSG_RULE03>",
    "<MSG_RULE04>Sub Domain</MSG_RULE04>",
    "<MSG_RULE05>Not in Allowed List</MSG_RULE05>",
    "<MSG_RULE06>Popup not allowed</MSG_RULE06>",
    "<MSG_SETTINGS01>Name</MSG_SETTINGS01>",
    "<MSG_SETTINGS02>URL</MSG_SETTINGS02>",
    "<MSG_SETTINGS03>Same Directory</MSG_SETTINGS03>",
    "<MSG_SETTINGS04>Parent Directory</MSG_SETTINGS04>",
    "<MSG_SETTINGS05>Parallel Directory</MSG_SETTINGS05>",
    "<MSG_SETTINGS06>Sub Directory</MSG_SETTINGS06>",
    "<MSG_SETTINGS07>Sub Domain</MSG_SETTINGS07>",
    "<MSG_SETTINGS08>Popups</MSG_SETTINGS08>",
    "<MSG_ACCEPTED>Would have accepted</MSG_ACCEPTED>",
    "<MSG_REJECTED>Would have rejected</MSG_REJECTED>",
    "<MSG_REASON>Reason</MSG_REASON>",
    "<MSG_SELECT>Select</MSG_SELECT>",
    "<MSG_IMAGE>Image</MSG_IMAGE>",
    "<MSG_FILES>Files</MSG_FILES>",
    "<MSG_OPEN>Open</MSG_OPEN>",
    "<MSG_CANCEL>Cancel</MSG_CANCEL>",
    "<MSG_PICERROR>There was an error opening your picture.  Please try again, choose a different picutre or use the screenshot option.</MSG_PICERROR>",
    "<MSG_LOGERROR>Error opening log file</MSG_LOGERROR>",
    "<MSG_URLERROR>Please ensure that you enter a name and URL for this website.</MSG_URLERROR>",
    "<MSG_PASSERROR>That password was not correct.</MSG_PASSERROR>",
    "<MSG_DELETEDLOG>Deleted log file</MSG_DELETEDLOG>",
    "<MSG_DEFAULTUSER>Default</MSG_DEFAULTUSER>",
    "<MSG_DEFAULTUSER2>You cannot delete the default user.</MSG_DEFAULTUSER2>",
    "<MSG_DEFAULTUSER3>Are you sure you want to delete</MSG_DEFAULTUSER3>",
    "<MSG_USER>User</MSG_USER>",
    "<MSG_PREFS>Preferences</MSG_PREFS>",
    "<MSG_SITES>Manage Websites</MSG_SITES>",
    "<MSG_TIMEOUT>Time limit reached</MSG_TIMEOUT>",
    "<MSG_TOTAL>Total time browsing</MSG_TOTAL>",
    "<MSG_MINUTES>Minutes</MSG_MINUTES>",
    "<MSG_CLOSED>Kide Mode window closed</MSG_CLOSED>",
    "<MSG_OPEN>Total time open</MSG_OPEN>",
    "<MSG_STARTED>Started browsing</MSG_STARTED>",
    "<MSG_DELETEALL>Delete all websites?</MSG_DELETEALL>",
    // The program's own further messages follow the records above, never among them.
    "<MSG_PASSDIFFER>The two password fields differ, so the password was not changed.</MSG_PASSDIFFER>",
    "<MSG_ADDERROR01>The website could not be added: the path of its picture (%1) holds \"%2\" or \"%3\".</MSG_ADDERROR01>",
    "<MSG_ADDERROR02>The program's data folder could not be found.</MSG_ADDERROR02>",
    "<MSG_ADDERROR03>The website's picture could not be made into a PNG file.</MSG_ADDERROR03>",
    "<MSG_ADDERROR04>The website's picture could not be saved as %1 (%2).</MSG_ADDERROR04>",
    "<MSG_PAGENOTWRITTEN>The program's page %1 could not be written (%2).</MSG_PAGENOTWRITTEN>",
    "<MSG_PASSREMOVED>The exit password has been removed: Kid Mode can now be left without a password.</MSG_PASSREMOVED>",
};

} // namespace

QString setMessagesLocal()
{
    QString text;
    for (const char *record : kProgramMessages)
        text += QString::fromUtf8(record) + u'\n';
    return text;
}

} // namespace modProgramSpecific
