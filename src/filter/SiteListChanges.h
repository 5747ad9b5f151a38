#pragma once
// Tells whoever listens that the allowed sites were replaced, so that what was
// worked out from the old list (a window's verdict on its page) can be worked
// out again. The filter knows no listener.

#include <QObject>

namespace modPebblenook {

class SiteListChanges : public QObject {
    Q_OBJECT
public:
    static SiteListChanges &instance();

signals:
    // aClsWebsites was replaced, and the filter's index of it built.
    void changed();

private:
    SiteListChanges() = default;
};

} // namespace modPebblenook
