#pragma once
// One allowed website of the current child user.

#include <QImage>
#include <QString>
#include <memory>

// A plain record: public fields, no operations. Records are shared by
// reference (see WebsitePtr): a change made through one holder is seen by all.
class clsWebsite {
public:
    bool AllowPageChange = false;      // may go to pages other than its own address
    bool AllowPreDirs = false;         // may go up to fewer path parts than its own
    bool AllowSubDirs = false;         // may go down to more path parts than its own
    bool AllowSubDomains = false;      // may go to other hosts of its own domain
    QImage Icon;                       // never filled
    QString Name;                      // display name
    QImage Screenshot;                 // picture as the loader obtained it
    QString URL;                       // address; lower-cased in place by the filter and the pop-up rule
    QString ScreenShotName;            // picture reference exactly as stored in the site list
    QString ScreenShotLocalPath;       // absolute path of the record's picture file
    bool AllowParallel = false;        // may go to other folders at the same depth
    QString ScreenshotLocalFileName;   // file name of the picture file in the program data folder
    QString ScreenshotResizeFileName;  // "Resize" + ScreenshotLocalFileName (home page)
    QImage ScreenshotResize;           // picture as the home page generator opened or scaled it
    QString ResizeFile;                // absolute path of the file the home page generator works on
    QString ScreenshotToUse;           // file name the home page's picture refers to
    bool AllowPopups = true;           // may open pop-up windows
};

using WebsitePtr = std::shared_ptr<clsWebsite>;
