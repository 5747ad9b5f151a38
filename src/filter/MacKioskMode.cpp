#include "filter/MacKioskMode.h"

namespace MacKioskMode {

QString Error;

namespace {
Backend *installed = nullptr;
}

void setBackend(Backend *backend)
{
    installed = backend;
}

Backend *backend()
{
    return installed;
}

bool SetPresentationMode(int mode, int options)
{
    // Without an installed backend the call fails with NoBackend, so Error ends in "-1".
    const int code = installed ? installed->setPresentationMode(mode, options) : NoBackend;
    if (code == NoError)
        return true;
    Error = QStringLiteral("SetSystemUIMode failed. Error code: ") + QString::number(code);
    return false;
}

} // namespace MacKioskMode
