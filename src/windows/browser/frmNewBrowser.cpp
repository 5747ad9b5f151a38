#include "windows/browser/frmNewBrowser.h"

#include "windows/browser/HTMLViewer.h"

#include <QVBoxLayout>

frmNewBrowser::frmNewBrowser()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untitled"));
    resize(640, 480);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_htmlViewer1 = new HTMLViewer(this);
    m_htmlViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    m_htmlViewer1->lockDown();
    m_htmlViewer1->setNewWindowHandler([] { return nullptr; }); // a pop-up opens no further windows
    layout->addWidget(m_htmlViewer1);
}
