#include "windows/translation/CaptionFit.h"

#include "windows/LockedEdges.h"
#include "windows/translation/FormWalk.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>
#include <functional>

namespace captionFit {

namespace {

// The pixels a control grew by on its left and on its right, beyond its
// design: kept apart from its geometry, which the window's resizing moves and
// stretches, so that it can be given back wherever the control is then.
const char *const kGrownBy = "captionFitGrownBy";

QMargins grownBy(const QWidget *widget)
{
    return widget->property(kGrownBy).value<QMargins>();
}

int textWidth(const QWidget *control, const QString &text, bool mnemonic)
{
    return control->fontMetrics().size(mnemonic ? Qt::TextShowMnemonic : 0, text).width();
}

int pushButtonShortfall(const QPushButton *button)
{
    if (button->text().isEmpty())
        return 0;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    if (!button->icon().isNull())
        room -= button->iconSize().width() + 4;
    // A little air between the text and the frame, as the button's size hint keeps.
    const int air = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    const int needs = textWidth(button, button->text(), true);
    return needs > room ? needs - room + air : 0;
}

// The width a label gives its text: inside its frame, margin and indent.
int labelRoom(const QLabel *label)
{
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    return label->contentsRect().width() - 2 * label->margin() - indent;
}

// The width a text field gives the text or hint it shows, as the field lays
// out its contents: inside its frame and text margins, with 2 px of air on
// either side.
int fieldRoom(const QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->contentsRect();
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    constexpr int kAir = 2;
    return contents.marginsRemoved(field->textMargins()).width() - 2 * kAir;
}

int groupBoxShortfall(const QGroupBox *group)
{
    if (group->title().isEmpty())
        return 0;
    const int margin = group->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, group);
    return qMax(0, textWidth(group, group->title(), true) + 2 * margin - group->width());
}

// The horizontal alignment of the caption inside its control.
Qt::Alignment captionAlignment(const QWidget *control)
{
    Qt::Alignment alignment = Qt::AlignLeft;
    if (const auto *label = qobject_cast<const QLabel *>(control))
        alignment = label->alignment();
    else if (qobject_cast<const QPushButton *>(control))
        alignment = Qt::AlignHCenter;
    else if (const auto *group = qobject_cast<const QGroupBox *>(control))
        alignment = group->alignment();
    else if (const auto *field = qobject_cast<const QLineEdit *>(control))
        alignment = field->alignment();
    return QStyle::visualAlignment(control->layoutDirection(), alignment) & Qt::AlignHorizontal_Mask;
}

// The size of a stack's pages. A tab panel lays its page stack out only once
// shown; until then the size comes from the style, as the panel will ask it.
QSize pageSize(const QStackedWidget *stack)
{
    const auto *tabs = qobject_cast<const QTabWidget *>(stack->parentWidget());
    if (stack->isVisible() || !tabs)
        return stack->size();
    QStyleOptionTabWidgetFrame option;
    option.initFrom(tabs);
    option.lineWidth = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
    option.shape = tabs->tabBar()->shape();
    option.tabBarSize = tabs->tabBar()->sizeHint();
    return tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, tabs).size();
}

// The parent's area in its own coordinates: a tab's page is as large as the
// tab panel's page area, whichever tab is in front.
QRect parentRoom(const QWidget *control)
{
    const QWidget *parent = control->parentWidget();
    if (const auto *stack = qobject_cast<const QStackedWidget *>(parent->parentWidget()))
        return QRect(QPoint(0, 0), pageSize(stack));
    if (qobject_cast<const QGroupBox *>(parent)) {
        // Clear of the box's frame line.
        const int frame = parent->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, parent) + 1;
        return parent->rect().adjusted(frame, 0, -frame, 0);
    }
    if (const auto *frame = qobject_cast<const QFrame *>(parent))
        return frame->contentsRect();
    if (parent->isWindow()) {
        // A margin to the window's edges, as the layouts keep.
        const int margin = parent->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, parent);
        return parent->rect().adjusted(margin, 0, -margin, 0);
    }
    return parent->rect();
}

// How far the control may grow to the left and to the right without leaving
// its parent or reaching a neighbour on its rows. Neighbours it overlaps as
// designed (a picture under a caption) do not limit it.
QPair<int, int> freeRoom(const QWidget *control, const QRect &at)
{
    const QRect room = parentRoom(control);
    int leftLimit = room.left();
    int rightLimit = room.right();
    const QList<QWidget *> siblings = control->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const QWidget *sibling : siblings) {
        if (sibling == control || sibling->isWindow())
            continue;
        const QRect other = sibling->geometry();
        if (other.intersects(at) || !other.intersects(room))
            continue;
        if (other.top() > at.bottom() || other.bottom() < at.top())
            continue;
        if (other.left() > at.right())
            rightLimit = qMin(rightLimit, other.left() - 1);
        else if (other.right() < at.left())
            leftLimit = qMax(leftLimit, other.right() + 1);
    }
    return {qMax(0, at.left() - leftLimit), qMax(0, rightLimit - at.right())};
}

// Moves the control, through the resize anchoring when its parent has one.
void place(QWidget *control, const QRect &from, const QRect &to)
{
    QWidget *parent = control->parentWidget();
    if (auto *locks = parent->findChild<LockedEdges *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect tracked = locks->bounds(control);
        if (!tracked.isNull()) {
            locks->place(control,
                         tracked.adjusted(to.left() - from.left(), to.top() - from.top(), to.right() - from.right(),
                                          to.bottom() - from.bottom()));
            return;
        }
    }
    control->setGeometry(to);
}

// A group box or a plain frame inside a window: what it holds is drawn to the
// same design, so it may grow for a caption it holds.
bool isPanel(const QWidget *widget)
{
    if (widget->isWindow() || qobject_cast<const QStackedWidget *>(widget->parentWidget()))
        return false;
    return qobject_cast<const QGroupBox *>(widget) || widget->metaObject() == &QFrame::staticMetaObject;
}

// The pixels the widget could grow by on both sides together.
int roomAround(const QWidget *widget)
{
    const auto [freeLeft, freeRight] = freeRoom(widget, widget->geometry());
    return freeLeft + freeRight;
}

enum class Sides { Preferred, Any };

// Grows the control by up to `needs` pixels into its free room: on the side
// away from its caption's alignment (both sides for a centred caption), and
// with Sides::Any then on the other side too. Returns the pixels it grew.
int grow(QWidget *control, int needs, Sides sides)
{
    if (needs <= 0)
        return 0;
    const QRect from = control->geometry();
    const auto [freeLeft, freeRight] = freeRoom(control, from);
    const bool any = sides == Sides::Any;
    int left = 0;
    int right = 0;
    const Qt::Alignment alignment = captionAlignment(control);
    if (alignment & Qt::AlignRight) {
        left = qMin(needs, freeLeft);
        right = any ? qMin(needs - left, freeRight) : 0;
    } else if (alignment & Qt::AlignHCenter) {
        left = qMin(needs / 2, freeLeft);
        right = qMin(needs - left, freeRight);
        left = qMin(needs - right, freeLeft);
    } else {
        right = qMin(needs, freeRight);
        left = any ? qMin(needs - right, freeLeft) : 0;
    }
    if (left == 0 && right == 0)
        return 0;
    place(control, from, from.adjusted(-left, 0, right, 0));
    control->setProperty(kGrownBy, QVariant::fromValue(grownBy(control) + QMargins(left, 0, right, 0)));
    return left + right;
}

// The room the widget took for a caption goes back: it is as designed again,
// at the place and size the window's resizing gives it now.
void giveBack(QWidget *widget)
{
    const QMargins grown = grownBy(widget);
    widget->setProperty(kGrownBy, QVariant());
    if (grown.isNull())
        return;
    const QRect from = widget->geometry();
    place(widget, from, from.marginsRemoved(grown));
}

// Grows the control until it needs nothing more (`needs`: the pixels it needs
// at its geometry of the moment), as far as free room allows.
void fit(QWidget *control, const std::function<int()> &needs)
{
    if (!control || !control->parentWidget() || control->isWindow())
        return;
    // A control that grew for an earlier text starts again from its design.
    giveBack(control);

    grow(control, needs(), Sides::Preferred);
    // Still short: the panel around it grows, and the control with it, or else
    // the control grows on its other side; either only when that makes the
    // caption fit (what does not fit so is left to the window's own layout).
    const int more = needs();
    if (more <= 0)
        return;
    QWidget *panel = control->parentWidget();
    if (isPanel(panel) && roomAround(panel) >= more) {
        grow(panel, more, Sides::Any);
        grow(control, needs(), Sides::Preferred);
    } else if (roomAround(control) >= more) {
        grow(control, more, Sides::Any);
    }
}

} // namespace

int shortfall(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull())
            return 0;
        return qMax(0, label->sizeHint().width() - label->width());
    }
    if (qobject_cast<const QCheckBox *>(control) || qobject_cast<const QRadioButton *>(control)) {
        const auto *button = static_cast<const QAbstractButton *>(control);
        return button->text().isEmpty() ? 0 : qMax(0, button->sizeHint().width() - button->width());
    }
    if (const auto *button = qobject_cast<const QPushButton *>(control))
        return pushButtonShortfall(button);
    if (const auto *button = qobject_cast<const QToolButton *>(control)) {
        if (button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return 0;
        return qMax(0, button->sizeHint().width() - button->width());
    }
    if (const auto *group = qobject_cast<const QGroupBox *>(control))
        return groupBoxShortfall(group);
    return 0;
}

int shortfall(const QWidget *control, const QString &text)
{
    if (text.isEmpty())
        return 0;
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->wordWrap() || !label->pixmap().isNull())
            return 0;
        return qMax(0, textWidth(label, text, false) - labelRoom(label));
    }
    if (const auto *field = qobject_cast<const QLineEdit *>(control))
        return qMax(0, textWidth(field, text, false) - fieldRoom(field));
    return 0;
}

void fitCaption(QWidget *control)
{
    fit(control, [control] { return shortfall(control); });
}

void fitTexts(QWidget *control, const QStringList &texts)
{
    fit(control, [control, &texts] {
        int needs = shortfall(control);
        for (const QString &text : texts)
            needs = qMax(needs, shortfall(control, text));
        return needs;
    });
}

std::optional<QRect> designGeometry(const QWidget *control)
{
    const QMargins grown = grownBy(control);
    if (grown.isNull())
        return std::nullopt;
    return control->geometry().marginsRemoved(grown);
}

void fitCaptions(QWidget *window)
{
    if (!window)
        return;
    // Every control and panel of the window that grew for the texts shown
    // before is as designed again first: the texts now may need less room, or
    // none (a language without them shows the designed ones).
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget->window() == window)
            giveBack(widget);
    }
    for (const FormControl &control : formWalk::controlsOf(window)) {
        if (control.kind != ControlKind::Picture)
            fitCaption(qobject_cast<QWidget *>(control.control));
    }
}

} // namespace captionFit
