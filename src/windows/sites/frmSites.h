#pragma once
// The site list editor: the current user's allowed websites as rows of nine
// cells (name, address, the five rule flags, the picture reference in a
// hidden column, the pop-up flag), filled from that user's stored list (so
// that another copy of the program choosing another user, or changing the
// list, never puts one user's list under another's name). A flag
// cell keeps its flag as a true/false value and shows it as the caption of
// "MSG_TRUE" or "MSG_FALSE" in the language of the moment, so a change of
// language changes what the cells say, never the flags they hold; a language
// picked in the chooser while the editor is open (a LanguageChange event)
// translates its headings, buttons, choices and title too, and the window is
// as wide as when opened anew in that language (a width the parent gave it
// stays where the headings fit in it). Names and
// addresses are edited in place, and every change typed there stores the whole
// list at once, with every earlier change of the rows; flags are switched with
// a True/False chooser placed over the cell, rows are reordered by dragging.
// Remove, Remove All, Restore Defaults and the chooser change only the rows;
// Apply stores them, reloads the list and rebuilds the main window's home page.
// The rows belong to the user the editor opened for: they are stored under
// that user whoever is current later, and a site added to that user's list
// while the editor is open joins them at once.
// The columns share the list's width and are fitted again when that width
// changes; a column whose edge the parent dragged keeps its width.
// Not modal; one at a time.

#include "filter/SiteListText.h"
#include "windows/translation/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QMap>
#include <QPersistentModelIndex>
#include <QSet>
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
    // Shows the stored list of the given user, and names them; the window that
    // opens the editor for the user it shows calls it as the editor opens.
    void showListOf(const QString &user);
    // Stores every row, in the order shown, as the site list of the user shown;
    // false when the store refused it.
    bool SaveWebsites();
    // A site just appended to a user's stored list: it becomes the last row
    // when the editor shows that user's list.
    void siteAdded(const QString &user, const modPebblenook::SiteListRecord &record);
    // The user whose list the rows are.
    QString user() const { return m_user; }
    void InitColumns();

    // The item data role under which a flag cell keeps its flag (a bool).
    static constexpr int FlagRole = Qt::UserRole;

    // Rows as the stored list's records.
    QList<modPebblenook::SiteListRecord> rowRecords() const;
    // The flag a flag cell holds.
    static bool flag(const QTreeWidgetItem *item, int column);
    // The text a flag cell shows: the caption of "MSG_TRUE" or "MSG_FALSE".
    static QString flagText(bool value);
    // True when a text is the caption of "MSG_TRUE", in any letter case: how a
    // caption written into a flag cell is read.
    static bool isTrueText(const QString &text);
    static bool isFlagColumn(int column);

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void showTexts();
    void addRow(const modPebblenook::SiteListRecord &record);
    void hideChooser();
    void fitColumns();
    // What each flag column's heading needs, in column order.
    QList<int> flagHeadingWidths() const;
    // The window width (within the screen) at which every column heading fits.
    int widthForHeadings() const;
    // Widens the window to that width; the width it widened to before for
    // other headings goes first, so that it is as wide as opened anew.
    void widenForHeadings();
    // The window that wide; one not yet shown stays centred.
    void setWidth(int windowWidth);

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
    QSet<int> m_columnsSetByParent;      // columns whose width the parent dragged; they keep it
    bool m_fittingColumns = false;       // fitColumns is sizing the columns
    int m_widenedTo = 0;                 // the width the window took for its headings; 0 when it took none
    int m_widenedFrom = 0;               // the width it had before
};
