#pragma once
// The site list editor: the current user's allowed websites as rows of nine
// text cells (name, address, the five rule flags, the picture reference in a
// hidden column, the pop-up flag), filled from the list last loaded. Names and
// addresses are edited in place, and every change typed there stores the whole
// list at once, with every earlier change of the rows; flags are switched with
// a True/False chooser placed over the cell, rows are reordered by dragging.
// Remove, Remove All, Restore Defaults and the chooser change only the rows;
// Apply stores them, reloads the list and rebuilds the main window's home page.
// The rows belong to the user the editor opened for: they are stored under
// that user whoever is current later, and a site added to that user's list
// while the editor is open joins them at once.
// Not modal; one at a time.

#include "filter/SiteListText.h"
#include "windows/translation/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QMap>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QWidget>

class LockedEdges;
class QButtonGroup;
class QComboBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmSites : public QWidget, public ImplicitWindow<frmSites>, public TranslatableForm {
    Q_OBJECT
public:
    frmSites();
    ~frmSites() override;

    static constexpr QSize kDesignSize{760, 492};

    // Columns of a row, in the order of the fields of the stored list.
    enum Column {
        ColName = 0,
        ColURL = 1,
        ColPageChange = 2,
        ColPreDirs = 3,
        ColParallel = 4,
        ColSubDirs = 5,
        ColSubDomains = 6,
        ColPicture = 7,
        ColPopups = 8,
        ColumnCount = 9
    };

    QStringList aScreens; // one empty entry per row filled at opening; nothing reads it
    int iCol = 0;         // column of the cell the chooser was last shown for
    int iRow = 0;         // row of that cell

    // ---- Controls ----
    QTreeWidget *lstWebsites() const { return m_lstWebsites; }
    QPushButton *cmdDefaults() const { return m_cmdDefaults; }
    QPushButton *cmdRemove() const { return m_cmdRemove; }
    QPushButton *cmdAdd() const { return m_cmdAdd; }
    QPushButton *cmdExport() const { return m_cmdExport; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdRemove1() const { return m_cmdRemove1; }
    QWidget *Canvas1() const { return m_canvas1; }
    QRadioButton *rbTrue(int index) const { return m_rbTrue.value(index); }
    QComboBox *cmbBool() const { return m_cmbBool; }

    // ---- Control events ----
    void lstWebsites_CellClick(int row, int column);
    void lstWebsites_CellTextChange(int row, int column);
    void lstWebsites_MouseDown();
    void cmdDefaults_Action();
    void cmdRemove_Action();
    void cmdAdd_Action();
    void cmdExport_Action();
    void cmdCancel_Action();
    void cmdOK_Action();
    void cmdRemove1_Action();
    void rbTrue_Action(int index);
    void cmbBool_Change();

    // ---- Window events ----
    void Event_Open();
    void Event_MouseDown();

    // ---- Methods ----
    // Stores every row, in the order shown, as the site list of the user shown.
    void SaveWebsites();
    // A site just appended to a user's stored list: it becomes the last row
    // when the editor shows that user's list.
    void siteAdded(const QString &user, const modPebblenook::SiteListRecord &record);
    // The user whose list the rows are.
    QString user() const { return m_user; }
    void InitColumns();

    // Rows as the stored list's records (flags read from the cell captions).
    QList<modPebblenook::SiteListRecord> rowRecords() const;
    // The cell text of a flag.
    static QString flagText(bool value);
    // True when a flag cell's text is the caption of "MSG_TRUE", in any letter case.
    static bool isTrueText(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void addRow(const modPebblenook::SiteListRecord &record);
    void hideChooser();
    void fitColumns();

    LockedEdges *m_locks = nullptr;
    QTreeWidget *m_lstWebsites = nullptr;
    QPushButton *m_cmdDefaults = nullptr;
    QPushButton *m_cmdRemove = nullptr;
    QPushButton *m_cmdAdd = nullptr;
    QPushButton *m_cmdExport = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdRemove1 = nullptr;
    QWidget *m_canvas1 = nullptr;
    QMap<int, QRadioButton *> m_rbTrue;
    QButtonGroup *m_rbTrueGroup = nullptr;
    QComboBox *m_cmbBool = nullptr;
    QPersistentModelIndex m_chooserCell; // the cell the shown chooser writes into
    QString m_user;                      // the user whose list is shown, fixed at opening
};
