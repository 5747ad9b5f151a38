#pragma once
// Another program on the program's files: a separate process, started and
// waited for. The settings file is written by the sqlite3 command-line tool,
// as a second copy of the program (or any other program) would write it.
// Another program's window on the display (tests under xvfb-run): one to drag
// from into the program's windows.

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

namespace pnTest {

// Runs program with its arguments and waits for it to end; whether it ended
// with exit code 0. What it printed on error goes to the test's log.
bool otherProgramRuns(const QString &program, const QStringList &arguments);

// Runs the SQL on the settings file at path in the sqlite3 tool (waiting up
// to 5 s for another connection's lock); whether it succeeded.
bool otherProgramWritesStore(const QString &path, const QString &sql);

// Another program's small window, above the others, at `place` on the screen,
// from which the user can drag `text` (as text, and as a link when it is an
// address): the drag begins when the left button goes down in it and ends
// where it comes up (real input: XTestInput). The program is pn_dragsource
// beside the test (add_dependencies(<test> pn_dragsource)); it ends with the object.
class OtherProgramDragSource {
public:
    OtherProgramDragSource(const QString &text, QPoint place);
    ~OtherProgramDragSource();
    OtherProgramDragSource(const OtherProgramDragSource &) = delete;
    OtherProgramDragSource &operator=(const OtherProgramDragSource &) = delete;

    // Waits (the event loop running) until its window is on screen; its place
    // on the screen then, nothing when it did not come.
    std::optional<QRect> waitShown(int timeoutMs);
    // Whether its drag has begun (a press reached its window), and ended.
    bool dragging();
    bool dragEnded();
    // All it said and wrote on its error output, for a failure's message.
    QString report();

private:
    void readOutput();

    QProcess m_process;
    QStringList m_said;
};

} // namespace pnTest
