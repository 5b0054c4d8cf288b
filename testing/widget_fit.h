// A check that a window's texts fit their controls and that no control leaves its parent, for window tests.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <string>
#include <vector>

namespace widget_fit {

inline std::string describe(const QWidget* w)
{
    std::string name = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        name += " #" + w->objectName().toStdString();
    return name;
}

// The room a control's own text needs beside its decoration (indicator, frame), in pixels.
inline int textWidthNeeded(const QWidget* w, const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char('&')); // a mnemonic marker takes no room
    int widest = 0;
    const QFontMetrics metrics(w->font());
    for (const QString& line : plain.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// One line per fault: a visible label, button, check box, group box or edit whose text is wider than the
// room it has, a visible control that reaches outside its parent's rectangle, or one drawn partly over a
// group box beside it.
inline std::vector<std::string> faults(const QWidget* top)
{
    std::vector<std::string> found;
    const QList<QWidget*> all = top->findChildren<QWidget*>();
    for (const QWidget* w : all) {
        if (!w->isVisibleTo(top) || w->isWindow())
            continue;
        const QWidget* parent = w->parentWidget();
        if (parent && !parent->rect().contains(w->geometry()))
            found.push_back(describe(w) + " leaves its parent " + describe(parent));
        // A control drawn partly over a group box it does not belong to.
        if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
            for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (sibling == w || !sibling->isVisibleTo(top) || sibling->isWindow())
                    continue;
                const QRect g = group->geometry(), r = sibling->geometry();
                if (g.intersects(r) && !g.contains(r) && !r.contains(g))
                    found.push_back(describe(sibling) + " stands half out of the group " + describe(w));
            }
        }
        int room = 0;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            text = label->text();
            room = label->contentsRect().width() - 2 * label->margin();
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            text = edit->text();
            room = edit->contentsRect().width() - 8; // the frame's and the text's margins
        } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
            text = box->title();
            room = box->width() - 16;
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (button->text().isEmpty())
                continue;
            text = button->text();
            const bool indicator = qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
            const int decoration = indicator ? w->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                                                   w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing)
                                             : w->style()->pixelMetric(QStyle::PM_ButtonMargin);
            room = button->width() - decoration - (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
        } else {
            continue;
        }
        if (text.isEmpty())
            continue;
        const int needed = textWidthNeeded(w, text);
        if (needed > room)
            found.push_back(describe(w) + " \"" + text.toStdString() + "\" needs " + std::to_string(needed) +
                            " px, has " + std::to_string(room));
    }
    return found;
}

// The faults of `top` shown and laid out, one a line; empty when it has none.
inline std::string report(QWidget* top)
{
    top->show();
    QApplication::processEvents();
    std::string all;
    for (const std::string& fault : faults(top))
        all += fault + "\n";
    return all;
}

} // namespace widget_fit
