#include "windows/browser/ParentWindows.h"
#include "windows/sites/frmSites.h"

#include "core/FileWrite.h"
#include "core/modDefaults.h"
#include "core/Settings.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"
#include "windows/translation/WindowTranslation.h"
#include "windows/LockedEdges.h"
#include "windows/WindowPlacement.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/browser/frmMain.h"
#include "windows/sites/SiteColumns.h"
#include "windows/sites/SiteTextValidator.h"
#include "windows/sites/frmAdd.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QUrl>
#include <functional>

using modLanguages::getCaption;
using modPebblenook::SiteListRecord;

namespace {

// Where the list stands in the window as designed.
constexpr QRect kListDesign(20, 48, 720, 390);

// The in-place editor of the name and address cells: it refuses what the
// stored list cannot carry, and reports every change of its text at once.
class SiteCellDelegate : public QStyledItemDelegate {
public:
    using TextChanged = std::function<void(int row, int column)>;

    SiteCellDelegate(QObject *parent, TextChanged textChanged)
        : QStyledItemDelegate(parent), m_textChanged(std::move(textChanged))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setValidator(new SiteTextValidator(line));
            const QPersistentModelIndex cell(index);
            auto *self = const_cast<SiteCellDelegate *>(this);
            QObject::connect(line, &QLineEdit::textEdited, line, [self, line, cell] {
                if (!cell.isValid())
                    return;
                emit self->commitData(line);
                self->m_textChanged(cell.row(), cell.column());
            });
        }
        return editor;
    }

private:
    TextChanged m_textChanged;
};

// A row of the list. Its flag cells keep their flags under frmSites::FlagRole;
// the text they show is worked out whenever it is asked for, in the language
// loaded then. A caption written into a flag cell sets the flag it names.
class SiteRow : public QTreeWidgetItem {
public:
    QVariant data(int column, int role) const override
    {
        if (frmSites::isFlagColumn(column) && (role == Qt::DisplayRole || role == Qt::EditRole))
            return frmSites::flagText(frmSites::flag(this, column));
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant &value) override
    {
        if (frmSites::isFlagColumn(column) && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            QTreeWidgetItem::setData(column, frmSites::FlagRole, frmSites::isTrueText(value.toString()));
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

    QTreeWidgetItem *clone() const override
    {
        auto *copy = new SiteRow;
        *copy = *this;
        return copy;
    }
};

} // namespace

frmSites::frmSites()
{
    Layout();
    CreateControls();
}

void frmSites::Layout()
{
    setWindowTitle(QStringLiteral("Manage Sites"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(kDesignSize);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSites::CreateControls()
{
    m_locks = new LockedEdges(this, kDesignSize);

    m_lstWebsites = new QTreeWidget(this);
    m_lstWebsites->setObjectName(QStringLiteral("lstWebsites"));
    m_lstWebsites->setColumnCount(ColumnCount);
    m_lstWebsites->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("URL"), QStringLiteral("Same Dir"),
                                    QStringLiteral("Parent Dirs"), QStringLiteral("Parallel Dirs"),
                                    QStringLiteral("Sub Dirs"), QStringLiteral("Sub Domains"),
                                    QStringLiteral("Image"), QStringLiteral("Popups")});
    m_lstWebsites->setRootIsDecorated(false);
    m_lstWebsites->setItemsExpandable(false);
    m_lstWebsites->setUniformRowHeights(true);
    m_lstWebsites->setSortingEnabled(false);
    m_lstWebsites->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstWebsites->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lstWebsites->setEditTriggers(QAbstractItemView::NoEditTriggers); // the window opens the editor
    m_lstWebsites->setDragEnabled(true);
    m_lstWebsites->setAcceptDrops(true);
    m_lstWebsites->setDragDropMode(QAbstractItemView::InternalMove);
    m_lstWebsites->setDefaultDropAction(Qt::MoveAction);
    m_lstWebsites->setDropIndicatorShown(true);
    m_lstWebsites->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Sideways only when the window is made too narrow for the column headings.
    m_lstWebsites->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_lstWebsites->header()->setStretchLastSection(false);
    m_lstWebsites->header()->setSectionsMovable(false);
    m_lstWebsites->header()->setSectionResizeMode(QHeaderView::Interactive);
    // The picture reference travels with its row but is never shown, so it
    // cannot be changed here.
    m_lstWebsites->setColumnHidden(ColPicture, true);
    m_lstWebsites->setItemDelegate(
        new SiteCellDelegate(m_lstWebsites, [this](int row, int column) { lstWebsites_CellTextChange(row, column); }));
    m_locks->add(m_lstWebsites, kListDesign, LockedEdges::All);
    registerControl(QStringLiteral("lstWebsites"), m_lstWebsites);

    auto button = [this](const QString &name, const QString &text, const QRect &rect, LockedEdges::Edges locks) {
        auto *control = new QPushButton(text, this);
        control->setObjectName(name);
        control->setAutoDefault(false);
        control->setDefault(false);
        m_locks->add(control, rect, locks);
        registerControl(name, control);
        return control;
    };
    m_cmdDefaults = button(QStringLiteral("cmdDefaults"), QStringLiteral("Restore Defaults"),
                           QRect(572, 14, 168, 22), LockedEdges::Top | LockedEdges::Right);
    m_cmdRemove = button(QStringLiteral("cmdRemove"), QStringLiteral("Remove"), QRect(132, 14, 100, 22),
                         LockedEdges::Left | LockedEdges::Top);
    m_cmdAdd = button(QStringLiteral("cmdAdd"), QStringLiteral("Add"), QRect(20, 14, 100, 22),
                      LockedEdges::Left | LockedEdges::Top);
    m_cmdExport = button(QStringLiteral("cmdExport"), QStringLiteral("Export List"), QRect(472, 14, 128, 22),
                         LockedEdges::Left | LockedEdges::Top);
    m_cmdExport->setVisible(false);
    m_cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("Close"), QRect(660, 450, 80, 22),
                         LockedEdges::Right | LockedEdges::Bottom);
    m_cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("Apply"), QRect(568, 450, 80, 22),
                     LockedEdges::Right | LockedEdges::Bottom);
    m_cmdRemove1 = button(QStringLiteral("cmdRemove1"), QStringLiteral("Remove All"), QRect(244, 14, 100, 22),
                          LockedEdges::Left | LockedEdges::Top);

    // The True/False chooser: a panel placed over a flag cell, in front of the list.
    m_canvas1 = new QWidget(this);
    m_canvas1->setObjectName(QStringLiteral("Canvas1"));
    m_canvas1->setGeometry(906, 255, 118, 40);
    m_canvas1->setAutoFillBackground(true);
    m_canvas1->setFocusPolicy(Qt::NoFocus);
    m_canvas1->setVisible(false);
    registerControl(QStringLiteral("Canvas1"), m_canvas1);
    m_rbTrueGroup = new QButtonGroup(this);
    m_rbTrueGroup->setExclusive(true);
    for (const auto &[index, text, top] : {std::tuple{1, QStringLiteral("False"), 20},
                                          std::tuple{0, QStringLiteral("True"), 0}}) {
        auto *choice = new QRadioButton(text, m_canvas1);
        choice->setObjectName(QStringLiteral("rbTrue"));
        choice->setGeometry(0, top, 118, 20);
        m_rbTrue.insert(index, choice);
        m_rbTrueGroup->addButton(choice, index);
        registerControl(QStringLiteral("rbTrue"), choice, index);
    }

    m_cmbBool = new QComboBox(this);
    m_cmbBool->setObjectName(QStringLiteral("cmbBool"));
    m_cmbBool->setGeometry(244, 459, 80, 20);
    m_cmbBool->setVisible(false);
    registerControl(QStringLiteral("cmbBool"), m_cmbBool);

    setTabOrder(m_lstWebsites, m_cmdDefaults);
    setTabOrder(m_cmdDefaults, m_cmdRemove);
    setTabOrder(m_cmdRemove, m_cmdAdd);
    setTabOrder(m_cmdAdd, m_cmdCancel);
    setTabOrder(m_cmdCancel, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdRemove1);

    // Events.
    connect(m_lstWebsites, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
        lstWebsites_CellClick(m_lstWebsites->indexOfTopLevelItem(item), column);
    });
    m_lstWebsites->viewport()->installEventFilter(this);
    m_lstWebsites->header()->viewport()->installEventFilter(this);
    // A width the parent gives a column by dragging its edge is kept.
    connect(m_lstWebsites->header(), &QHeaderView::sectionResized, this, [this](int column) {
        if (!m_fittingColumns)
            m_columnsSetByParent.insert(column);
    });
    // The chooser writes into a remembered cell: any change of the rows puts it away.
    QAbstractItemModel *rows = m_lstWebsites->model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, &frmSites::hideChooser);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &frmSites::hideChooser);
    connect(rows, &QAbstractItemModel::rowsMoved, this, &frmSites::hideChooser);
    connect(rows, &QAbstractItemModel::modelReset, this, &frmSites::hideChooser);
    connect(rows, &QAbstractItemModel::layoutChanged, this, &frmSites::hideChooser);

    connect(m_cmdDefaults, &QPushButton::clicked, this, [this] { cmdDefaults_Action(); });
    connect(m_cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Action(); });
    connect(m_cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Action(); });
    connect(m_cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Action(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Action(); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Action(); });
    connect(m_cmdRemove1, &QPushButton::clicked, this, [this] { cmdRemove1_Action(); });
    connect(m_rbTrueGroup, &QButtonGroup::idClicked, this, [this](int index) { rbTrue_Action(index); });
    connect(m_cmbBool, &QComboBox::activated, this, [this] { cmbBool_Change(); });

    fitColumns();
}

frmSites::~frmSites()
{
    // The list and its rows go after this window's own part has ended, and the rows announce
    // their going: nothing of them may call back into it.
    disconnect(m_lstWebsites->model(), nullptr, this, nullptr);
    m_lstWebsites->viewport()->removeEventFilter(this);
    m_lstWebsites->header()->viewport()->removeEventFilter(this);
}

// ---- Control events ----

void frmSites::lstWebsites_CellClick(int row, int column)
{
    hideChooser();
    QTreeWidgetItem *item = m_lstWebsites->topLevelItem(row);
    if (!item)
        return;
    if (column == ColName || column == ColURL) {
        m_lstWebsites->editItem(item, column);
        return;
    }
    if (column == ColPicture)
        return;
    iCol = column;
    iRow = row;
    m_chooserCell = m_lstWebsites->model()->index(row, column);

    QHeaderView *header = m_lstWebsites->header();
    const QRect cell = m_lstWebsites->visualItemRect(item);
    const QPoint topLeft =
        m_lstWebsites->viewport()->mapTo(this, QPoint(header->sectionViewportPosition(column), cell.top()));
    m_canvas1->setGeometry(QRect(topLeft, QSize(header->sectionSize(column), m_canvas1->height())));
    m_rbTrue.value(flag(item, column) ? 0 : 1)->setChecked(true);
    m_canvas1->show();
    m_canvas1->raise();
}

void frmSites::lstWebsites_CellTextChange(int, int)
{
    SaveWebsites();
}

void frmSites::lstWebsites_MouseDown()
{
    hideChooser();
}

void frmSites::cmdDefaults_Action()
{
    for (const SiteListRecord &record : modPebblenook::parseSiteList(modDefaults::strDefaultWebsites)) {
        if (record.fieldCount >= 8)
            addRow(record);
    }
}

void frmSites::cmdRemove_Action()
{
    const QList<QTreeWidgetItem *> selected = m_lstWebsites->selectedItems();
    for (QTreeWidgetItem *item : selected)
        delete item;
}

void frmSites::cmdAdd_Action()
{
    if (!parentWindows::mayOpen())
        return;
    frmAdd *dialog = frmAdd::instance();
    dialog->addsTo(m_user);
    windowPlacement::showInFront(dialog);
    close();
}

void frmSites::cmdExport_Action()
{
    QString text;
    for (int row = 0; row < m_lstWebsites->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = m_lstWebsites->topLevelItem(row);
        text += item->text(ColName) + u'|';
        for (int column = ColURL; column <= ColSubDomains; ++column)
            text += item->text(column) + u'|';
        text += QStringLiteral("Local,") + QString(item->text(ColName)).remove(u' ') + u'|';
        text += item->text(ColPopups) + QStringLiteral("*^*");
    }
    const QString folder = modUsefulFunctions::getProgramFolder();
    if (folder.isEmpty())
        return;
    const QString path = QDir(folder).absoluteFilePath(QStringLiteral("output.txt"));
    QFile::remove(path);
    if (writeFileAtomically(path, text.toUtf8()) && QFile::exists(path))
        seams::services().openUrl(QUrl::fromLocalFile(path));
}

void frmSites::cmdCancel_Action()
{
    close();
}

void frmSites::cmdOK_Action()
{
    if (!SaveWebsites())
        return;
    modPebblenook::LoadPages();
    if (frmMain *main = frmMain::existing())
        modPebblenook::MakeHomePage(*main->HTMLViewer1());
}

void frmSites::cmdRemove1_Action()
{
    if (!seams::services().askOkCancel(getCaption(QStringLiteral("MSG_DELETEALL"))))
        return;
    m_lstWebsites->clear();
}

void frmSites::rbTrue_Action(int index)
{
    // A cell whose row has gone since the chooser was shown is left alone.
    if (m_chooserCell.isValid() && m_chooserCell.row() == iRow && m_chooserCell.column() == iCol) {
        if (QTreeWidgetItem *item = m_lstWebsites->topLevelItem(iRow))
            item->setData(iCol, FlagRole, index == 0);
    }
    hideChooser();
}

void frmSites::cmbBool_Change()
{
    // The combo box is never shown, so this never runs.
    if (QTreeWidgetItem *item = m_lstWebsites->topLevelItem(iRow)) {
        item->setText(iCol, m_cmbBool->currentText());
        SaveWebsites();
    }
}

// ---- Window events ----

void frmSites::Event_Open()
{
    modUsefulFunctions::AdjustButtons(this);
    // The rows are the stored list of the user the window names: the current
    // user now, whichever copy of the program chose that user, unless the
    // window that opens the editor names another (showListOf).
    showListOf(settings::currentUser());
}

void frmSites::showListOf(const QString &user)
{
    m_user = user;
    showTexts();
    aScreens.clear();
    m_lstWebsites->clear();

    const QList<SiteListRecord> records = modPebblenook::parseSiteList(modPebblenook::readStoredSiteList(m_user));
    for (const SiteListRecord &record : records) {
        aScreens.append(QString());
        addRow(record);
    }
}

// The buttons, the choices, the title, the headings and the combo box's items
// in the language loaded now.
void frmSites::showTexts()
{
    // At the opening the same as translateForm; after another language, what
    // this one does not translate as before the first translation.
    modLanguages::retranslateForm(this, QStringLiteral("FRMSITES"));
    setWindowTitle(getCaption(QStringLiteral("MSG_SITES")) + QStringLiteral(" | ") + getCaption(QStringLiteral("MSG_USER"))
                   + QStringLiteral(": ") + m_user);
    InitColumns();
    m_cmbBool->clear();
    m_cmbBool->addItem(getCaption(QStringLiteral("MSG_TRUE")));
    m_cmbBool->addItem(getCaption(QStringLiteral("MSG_FALSE")));
}

void frmSites::Event_MouseDown()
{
    hideChooser();
}

void frmSites::changeEvent(QEvent *event)
{
    // The flag captions are asked for when the rows are drawn: back from the
    // language chooser, they are drawn again in the language chosen there.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_lstWebsites->viewport()->update();
    // A language chosen while the editor is open: the rest of what it shows
    // follows as well.
    if (event->type() == QEvent::LanguageChange) {
        showTexts();
        m_lstWebsites->viewport()->update();
    }
    QWidget::changeEvent(event);
}

void frmSites::mousePressEvent(QMouseEvent *event)
{
    Event_MouseDown();
    QWidget::mousePressEvent(event);
}

bool frmSites::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress
        && (watched == m_lstWebsites->viewport() || watched == m_lstWebsites->header()->viewport()))
        lstWebsites_MouseDown();
    else if (event->type() == QEvent::Resize && watched == m_lstWebsites->viewport()) {
        // Only a new width refits: a scroll bar that comes or goes changes the
        // height alone, and must not undo a column the parent has just dragged.
        const auto *resize = static_cast<QResizeEvent *>(event);
        if (resize->size().width() != resize->oldSize().width())
            fitColumns();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Methods ----

bool frmSites::SaveWebsites()
{
    return modPebblenook::storeSiteList(m_user, modPebblenook::siteListText(rowRecords()));
}

void frmSites::siteAdded(const QString &user, const SiteListRecord &record)
{
    if (user.compare(m_user, Qt::CaseInsensitive) == 0)
        addRow(record);
}

void frmSites::InitColumns()
{
    static const int columns[] = {ColName, ColURL, ColPageChange, ColPreDirs, ColParallel, ColSubDirs, ColSubDomains,
                                  ColPopups};
    QTreeWidgetItem *headings = m_lstWebsites->headerItem();
    for (int i = 0; i < 8; ++i)
        headings->setText(columns[i], getCaption(QStringLiteral("MSG_SETTINGS0%1").arg(i + 1)));
    widenForHeadings();
    fitColumns();
}

QList<int> frmSites::flagHeadingWidths() const
{
    QList<int> needs;
    for (int column : {ColPageChange, ColPreDirs, ColParallel, ColSubDirs, ColSubDomains, ColPopups})
        needs << m_lstWebsites->header()->sectionSizeHint(column);
    return needs;
}

int frmSites::widthForHeadings() const
{
    // Worked out from the design, never from the width of the moment, so that
    // the same headings always ask for the same width.
    const QHeaderView *header = m_lstWebsites->header();
    const int frame = m_lstWebsites->width() - m_lstWebsites->maximumViewportSize().width();
    const int designed = kListDesign.width() - frame;
    const int needed = siteColumns::widthForHeadings(designed, header->sectionSizeHint(ColName),
                                                     header->sectionSizeHint(ColURL), flagHeadingWidths());
    int windowWidth = kDesignSize.width() + qMax(0, needed - designed);
    if (const QScreen *screen = this->screen())
        windowWidth = qMin(windowWidth, screen->availableGeometry().width());
    return windowWidth;
}

void frmSites::widenForHeadings()
{
    // The room taken for the headings shown before goes back first (unless the
    // parent has sized the window since): these may need less.
    if (m_widenedTo > 0 && width() == m_widenedTo)
        setWidth(m_widenedFrom);
    m_widenedTo = 0;
    const int wanted = widthForHeadings();
    if (wanted <= width())
        return;
    m_widenedFrom = width();
    setWidth(wanted);
    m_widenedTo = width();
}

void frmSites::setWidth(int windowWidth)
{
    const QPoint centre = geometry().center();
    resize(windowWidth, height());
    if (!isVisible())
        move(centre - rect().center());
}

QList<SiteListRecord> frmSites::rowRecords() const
{
    QList<SiteListRecord> records;
    for (int row = 0; row < m_lstWebsites->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = m_lstWebsites->topLevelItem(row);
        SiteListRecord record;
        record.name = item->text(ColName);
        record.url = item->text(ColURL);
        record.allowPageChange = flag(item, ColPageChange);
        record.allowPreDirs = flag(item, ColPreDirs);
        record.allowParallel = flag(item, ColParallel);
        record.allowSubDirs = flag(item, ColSubDirs);
        record.allowSubDomains = flag(item, ColSubDomains);
        record.pictureRef = item->text(ColPicture);
        record.allowPopups = flag(item, ColPopups);
        records.append(record);
    }
    return records;
}

bool frmSites::flag(const QTreeWidgetItem *item, int column)
{
    return item->data(column, FlagRole).toBool();
}

bool frmSites::isFlagColumn(int column)
{
    return (column >= ColPageChange && column <= ColSubDomains) || column == ColPopups;
}

QString frmSites::flagText(bool value)
{
    return getCaption(value ? QStringLiteral("MSG_TRUE") : QStringLiteral("MSG_FALSE"));
}

bool frmSites::isTrueText(const QString &text)
{
    return text.compare(getCaption(QStringLiteral("MSG_TRUE")), Qt::CaseInsensitive) == 0;
}

void frmSites::addRow(const SiteListRecord &record)
{
    auto *item = new SiteRow;
    item->setText(ColName, record.name);
    item->setText(ColURL, record.url);
    item->setData(ColPageChange, FlagRole, record.allowPageChange);
    item->setData(ColPreDirs, FlagRole, record.allowPreDirs);
    item->setData(ColParallel, FlagRole, record.allowParallel);
    item->setData(ColSubDirs, FlagRole, record.allowSubDirs);
    item->setData(ColSubDomains, FlagRole, record.allowSubDomains);
    item->setText(ColPicture, record.pictureRef);
    item->setData(ColPopups, FlagRole, record.allowPopups);
    // Rows are dragged between rows, never dropped into one another.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
                   | Qt::ItemNeverHasChildren);
    m_lstWebsites->addTopLevelItem(item);
}

void frmSites::hideChooser()
{
    m_canvas1->hide();
    m_cmbBool->hide();
}

void frmSites::fitColumns()
{
    // Name 15 %, address 20 %, the six visible flag columns share the rest;
    // each column at least as wide as its heading. A column the parent has
    // sized keeps its width.
    QHeaderView *header = m_lstWebsites->header();
    const siteColumns::Widths widths =
        siteColumns::widths(m_lstWebsites->viewport()->width(), header->sectionSizeHint(ColName),
                            header->sectionSizeHint(ColURL), flagHeadingWidths());
    const QScopedValueRollback fitting(m_fittingColumns, true);
    auto fit = [&](int column, int width) {
        if (!m_columnsSetByParent.contains(column))
            header->resizeSection(column, width);
    };
    fit(ColName, widths.name);
    fit(ColURL, widths.address);
    const int flagColumns[] = {ColPageChange, ColPreDirs, ColParallel, ColSubDirs, ColSubDomains, ColPopups};
    for (int i = 0; i < 6; ++i)
        fit(flagColumns[i], widths.flags.at(i));
}
