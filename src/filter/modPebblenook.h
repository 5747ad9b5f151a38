#pragma once
// The web filter and page engine: module-wide browsing state and the
// procedures that judge, log and record pages. Everything here runs on the
// user-interface thread only.
//
// Further procedures of this module live in their own headers:
//   AdServerIndex.h   constant-time lookup beside aAdServers
//   SiteListText.h    reading and writing the stored site list text
//   (the page generators and kid mode have headers of their own)

#include "filter/BrowserView.h"
#include "filter/clsWebsite.h"
#include "filter/SiteList.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace modPebblenook {

// ---- Browsing state -------------------------------------------------------

extern SiteList aClsWebsites;          // allowed sites in list order; a slot may be empty
extern QString sCancelReason;          // reason text of the last refusal; never cleared
extern QString currURL;                // last judged page begun in the main window
extern QString currPage;               // title of the page last shown
extern QColor cColor;                  // home page background colour, black at start
extern bool bTimeout;                  // browsing is over
extern bool bKidsMode;                 // kid mode is on
extern QDateTime dStartedBrowsing;     // start of the current kid-mode period; invalid = none
extern QDateTime dStoppedBrowsing;     // when the browsing time was last measured; invalid = none
extern bool bAddPage;                  // the next page that begins is recorded in the history
extern qint32 iCurrentPage;            // position in the history; 0 = home page
extern QStringList aURLS;              // the navigation history; entry 0 is the blank home entry
extern QStringList aAdServers;         // advertising-server list entries in file order
extern qint32 UIMode;                  // presentation mode to apply (3 kiosk on, 0 off)
extern qint32 UIOption;                // presentation options to apply (124 kiosk on, 0 off)

// ---- Judging pages --------------------------------------------------------

// True when the page may load in kid mode; on false sCancelReason holds the reason.
bool isWebsiteAccepted(const QString &url);
// True when a load is a page to judge (an http/https page or folder, not an advert).
bool isURLHistoryWorthy(const QString &url, const QString &domain);

// ---- Advertising servers and pop-ups --------------------------------------

// Appends the entries of the bundle's advertising-server list to aAdServers.
void loadAdServers();
// True when the domain of url is on the advertising-server list.
bool isURLAdServer(const QString &url);
// True when the page at url (the opener) may open a pop-up window.
bool isWebsitePopupAllowed(const QString &url);

// ---- Browsing log and refusal signal --------------------------------------

// Appends one line to "log.txt" in the program data folder when the log settings allow it.
void writeLog(const QString &sText, bool bAllowed, const QString &sReason, bool bAdult, bool bStatus);
// Sounds the refusal beep when "chkSound" allows it.
void RejectPage();

// ---- Site list ------------------------------------------------------------

// Rebuilds aClsWebsites from the current user's site list and writes the thumbnails.
void LoadPages();
// Loads the current user's list when the one loaded is another user's (another
// program chose another user since), so that the filter and the home page go
// by the user who is current. Whether it loaded.
bool followCurrentUser();
// Starts scaling the built-in pictures of the current user's site list on
// another thread, so that the next LoadPages finds them ready (it waits for
// them when they are not). Pictures that no longer fit are scaled again there.
void prepareThumbnails();
// Replaces aClsWebsites by sites, builds the filter's index of them at once and
// tells the listeners of SiteListChanges.
void setWebsites(const QList<WebsitePtr> &sites);

// ---- Navigation history ---------------------------------------------------

void webAddPage(const QString &url);
// Records a page that began in a view whose navigation came from Back or
// Forward (fromHistory: not recorded again) or from anywhere else (recorded).
void webAddPage(const QString &url, bool fromHistory);
void webBack(BrowserView &view);
void webForward(BrowserView &view);
void webHome(BrowserView &view);
void LoadPage(const QString &url, BrowserView &view);
void webRefresh(BrowserView &view);
void webClearHistory();

// Builds the home page and loads it into viewer (page generators).
void MakeHomePage(BrowserView &viewer);

} // namespace modPebblenook
