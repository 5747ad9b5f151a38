#pragma once
// A screen reader of the test's own: what a person who uses one hears of the
// windows a program shows. It stands in for the desktop's accessibility
// service on the session bus the test's programs are given
// (ProgramProcess::sessionBusAddress): it owns "org.a11y.Bus", names that same
// bus as the accessibility bus, and says that a screen reader runs. A program
// of Qt's started while it serves puts the accessible objects of its windows
// on the bus, where textsShownBy() reads them. It serves on a thread and a bus
// connection of its own, so it answers whatever the test's thread is doing.

#include <QString>
#include <QStringList>
#include <memory>

namespace pnTest {

class ScreenReader {
public:
    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader &) = delete;
    ScreenReader &operator=(const ScreenReader &) = delete;

    // Whether it owns the accessibility service's name on the bus; why not.
    bool isServing() const;
    QString problem() const { return m_problem; }

    // The names of the objects the process shows on screen now, in the order
    // of its windows' trees (a window's name is its title, a label's its
    // text); none while it shows nothing.
    QStringList textsShownBy(qint64 pid) const;

    struct Service;

private:
    std::unique_ptr<Service> m_service;
    QString m_problem;
};

} // namespace pnTest
