#pragma once
// The rotating banner of the main window: the banner list fetched once per run
// from the branding's address, and the banner box placed beside the content
// frame.
//
// The list is plain text (line ends removed before reading). Records are
// separated by "|": the first holds the settings ("shuffle", "rotate",
// "rotateseconds", "count"), each later one a banner ("imageurl", "linkurl",
// "width", "height", "valign", "halign"). A record holds pairs key=value
// separated by ","; a record without "," is passed over. Keys compare without
// regard to letter case; settings keys are trimmed, banner keys are not.
// A text is taken as a banner list only when one of its banners names its
// picture ("imageurl"); "count" never makes more entries than there are
// banners, and at most 1000 banners are kept. Sizes are held to the window
// when the banner is shown.

#include <QList>
#include <QString>
#include <memory>

class clsBanner {
public:
    QString ImageURL;
    QString LinkURL;
    qint32 Height = 0;
    qint32 Width = 0;
    QString vAlign;
    QString hAlign;
};

namespace modBanner {

// Entries may be empty (a "count" larger than the number of banners).
extern QList<std::shared_ptr<clsBanner>> bannerArray;
extern qint32 bannerIndex;
extern bool bannerShuffle;
extern bool bannerRotate;
extern qint32 bannerRotateSeconds;
extern qint32 iTimBanner;
extern qint32 iOrigTop;
extern qint32 iOrigLeft;

// Reads the banner list at lvBannerURL into the state above; the value of
// lvBanner afterwards (a text without "|" turns it off). False without fetching
// when lvBannerURL is empty.
bool getBannerData();
// Parses a banner list text into the state above (getBannerData's second half).
bool parseBannerList(QString text);

// Shows the banner at bannerIndex in the main window's banner box, fetching its
// picture: the box is placed and emptied at once, and the picture shows when it
// has come. An empty entry is passed over for the next banner; with no banner
// at all the box is hidden and the rotation stops. A fetch still on its way
// ends. A proxy's refusal of the picture is told (outside kid mode).
void loadBanner();
// The rotation's step, one at a time: fetches the picture of the next banner
// after bannerIndex and, once it has arrived or failed, shows that banner:
// bannerIndex, the box's place, its picture and the link a click opens change
// together. A proxy's refusal of the picture is told, and the next step tries
// the next banner. Does nothing unless readyToTurn().
void turnBanner();
// Whether the banner may take its next step: a banner is shown, no picture is
// on its way, no message of a proxy's refusal (nor any other message box) is
// open, the connection settings that a refusal of the banner's brought up are
// not open, and the main window is on show (kid mode hides it).
bool readyToTurn();
// Places the banner box and gives the content frame the rest of the room.
void sizeBanner();
// True while a banner is shown.
bool hasBanner();

} // namespace modBanner
