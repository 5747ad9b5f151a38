#pragma once
// A fresh, empty XDG_DATA_HOME for the lifetime of one object.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace pnTest {

// Points XDG_DATA_HOME at a new temporary folder and puts the previous value back
// (or unsets it) on destruction. The folder and all it holds are removed then.
// QStandardPaths reads the variable at every call, so code that asks for the
// program data folder after construction gets the new one.
class TempDataHome
{
public:
    TempDataHome();
    ~TempDataHome();
    TempDataHome(const TempDataHome &) = delete;
    TempDataHome &operator=(const TempDataHome &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    // The XDG_DATA_HOME folder itself.
    QString path() const { return m_dir.path(); }
    // The program data folder inside it (not created).
    QString programFolder() const;
    // A path inside the program data folder.
    QString programFile(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

} // namespace pnTest
