#include "windows/browser/frmBrowser.h"

#include "windows/browser/HTMLViewer.h"

#include <QVBoxLayout>

frmBrowser::frmBrowser()
{
    setWindowTitle(QStringLiteral("Browser"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_htmlViewer1 = new HTMLViewer(this);
    m_htmlViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    m_htmlViewer1->lockDown();
    layout->addWidget(m_htmlViewer1);
    registerControl(QStringLiteral("HTMLViewer1"), m_htmlViewer1);
}
