// Widening hand-placed controls to their texts, moving their right-hand neighbours over.
#include "framework/ui/grow_to_texts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// Widens child widgets whose text does not fit and pushes the siblings on their right along, then
// does the same downwards for wrapped labels. QD_GrowToTexts runs both passes from the top widget
// and enlarges it by the growth they return. Each pass goes into nested containers first, so a
// container grows by what its children need before its own siblings move. The width pass must come
// first, because the height of a wrapped label depends on its final width. A parent with a Qt
// layout is left alone.
int textWidth(const QWidget* w, QString text)
{
    text.remove(QLatin1Char('&')); // a mnemonic marker takes no room
    int widest = 0;
    const QFontMetrics metrics(w->font());
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

std::vector<QWidget*> placedChildren(QWidget* parent)
{
    // Child windows such as dialogs have a screen position of their own and take no part in the
    // placement.
    std::vector<QWidget*> out;
    for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!c->isWindow())
            out.push_back(c);
    return out;
}

int rightExtent(const std::vector<QWidget*>& children)
{
    int right = 0;
    // QRect::right() is x + width - 1, so a child at x 10 with width 50 has right 59 and reaches
    // to 60.
    for (const QWidget* c : children)
        right = std::max(right, c->geometry().right() + 1);
    return right;
}

// Grows `parent`'s hand-placed children; returns how much further right they reach afterwards.
int growChildren(QWidget* parent)
{
    if (parent->layout())
        return 0; // Qt's layout sizes these itself
    std::vector<QWidget*> children = placedChildren(parent);
    const int before = rightExtent(children);
    // Going from left to right, a child has its final place once it is handled, as later ones only
    // push what lies further right.
    std::sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    for (QWidget* c : children) {
        // A container first: its own children may need it wider.
        const int inner = placedChildren(c).empty() ? 0 : growChildren(c);
        const int more = std::max(inner, QD_TextShortfall(c));
        if (more <= 0)
            continue;
        // Taken before the resize, since neighbours are judged by the old edge. If a child ending
        // at 59 grows by 20, a sibling at 70 moves to 90 and one at 40 stays. Rows are not
        // compared, so columns stay aligned.
        const int oldRight = c->geometry().right();
        c->resize(c->width() + more, c->height());
        for (QWidget* s : children)
            if (s != c && s->x() > oldRight)
                s->move(s->x() + more, s->y());
    }
    // The change in reach, not the sum of the growths: a child that grows into free space adds
    // nothing to its parent.
    return std::max(0, rightExtent(children) - before);
}

int bottomExtent(const std::vector<QWidget*>& children)
{
    int bottom = 0;
    for (const QWidget* c : children)
        bottom = std::max(bottom, c->geometry().bottom() + 1);
    return bottom;
}

// The same downwards for wrapped labels taller than their room; returns how much further down the children reach.
int growChildrenDown(QWidget* parent)
{
    if (parent->layout())
        return 0;
    std::vector<QWidget*> children = placedChildren(parent);
    const int before = bottomExtent(children);
    std::sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    for (QWidget* c : children) {
        int more = placedChildren(c).empty() ? 0 : growChildrenDown(c);
        if (const auto* label = qobject_cast<const QLabel*>(c); label && label->wordWrap() && !label->text().isEmpty())
            more = std::max(more, label->heightForWidth(label->width()) - label->height());
        if (more <= 0)
            continue;
        const int oldBottom = c->geometry().bottom();
        c->resize(c->width(), c->height() + more);
        for (QWidget* s : children)
            if (s != c && s->y() > oldBottom)
                s->move(s->x(), s->y() + more);
    }
    return std::max(0, bottomExtent(children) - before);
}

} // namespace

int QD_TextShortfall(const QWidget* w)
{
    int room = 0;
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        // Wrapped labels grow downwards instead, rich text cannot be measured as plain characters,
        // and a picture has no text.
        if (label->wordWrap() || label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            return 0;
        text = label->text();
        room = label->contentsRect().width() - 2 * label->margin();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        // A number field as wide as its number; other texts (paths, names) scroll inside their field.
        bool number = false;
        edit->text().toDouble(&number);
        if (!number)
            return 0;
        text = edit->text();
        room = edit->contentsRect().width() - 8; // the frame's and the text's margins
    } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
        text = box->title();
        room = box->width() - 16; // the frame's corners and the title's margins
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        text = button->text();
        // Check boxes and radio buttons are abstract buttons too, but lose room to their indicator
        // and its spacing instead of a button margin.
        const bool indicator = qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
        const QStyle* style = w->style();
        const int decoration = indicator ? style->pixelMetric(QStyle::PM_IndicatorWidth) +
                                               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 2
                                         : style->pixelMetric(QStyle::PM_ButtonMargin) + 4;
        room = button->width() - decoration - (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
    } else {
        return 0;
    }
    if (text.isEmpty())
        return 0;
    // A 120 pixel text with 90 pixels of room falls short by 30; a text that fits gives 0, so
    // nothing ever shrinks.
    return std::max(0, textWidth(w, text) - room);
}

int QD_GrowToTexts(QWidget* top)
{
    const int more = growChildren(top);
    const int lower = growChildrenDown(top);
    if (more > 0 || lower > 0)
        top->resize(top->width() + more, top->height() + lower);
    // Only the widening is returned; the extra height has already gone into the resize.
    return more;
}
