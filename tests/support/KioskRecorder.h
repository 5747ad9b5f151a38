#pragma once
// A recording double of the desktop's presentation-mode service.

#include "filter/MacKioskMode.h"

#include <QList>
#include <QPair>
#include <QQueue>

namespace pnTest {

// While it lives, MacKioskMode::SetPresentationMode reaches this object: every
// (mode, options) call is recorded and answered 0, or with the queued error
// codes in order. The destructor puts back the service that was installed before.
class KioskRecorder : public MacKioskMode::Backend {
public:
    KioskRecorder() : m_previous(MacKioskMode::backend()) { MacKioskMode::setBackend(this); }
    ~KioskRecorder() override { MacKioskMode::setBackend(m_previous); }
    KioskRecorder(const KioskRecorder &) = delete;
    KioskRecorder &operator=(const KioskRecorder &) = delete;

    QList<QPair<int, int>> calls; // (mode, options), oldest first

    // The next call answers with this code (0 for success).
    void answerNext(int code) { m_codes.enqueue(code); }

    int setPresentationMode(int mode, int options) override
    {
        calls.append(qMakePair(mode, options));
        return m_codes.isEmpty() ? 0 : m_codes.dequeue();
    }

private:
    MacKioskMode::Backend *m_previous;
    QQueue<int> m_codes;
};

} // namespace pnTest
