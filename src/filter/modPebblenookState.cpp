#include "filter/modPebblenook.h"

namespace modPebblenook {

SiteList aClsWebsites;
QString sCancelReason;
QString currURL;
QString currPage;
QColor cColor(0, 0, 0);
bool bTimeout = false;
bool bKidsMode = false;
QDateTime dStartedBrowsing;
QDateTime dStoppedBrowsing;
bool bAddPage = true;
qint32 iCurrentPage = 0;
QStringList aURLS;
QStringList aAdServers;
qint32 UIMode = 0;
qint32 UIOption = 0;

} // namespace modPebblenook
