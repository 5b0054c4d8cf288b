// A check that a window's texts fit their controls and that no control leaves its parent, for window tests.
#pragma once

#include "platform/qt/ui_translation.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QtGlobal>
#include <QString>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace widget_fit {

inline std::string describe(const QWidget* w)
{
    std::string name = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        name += " #" + w->objectName().toStdString();
    return name;
}

// The control with where it stands in its parent.
inline std::string placed(const QWidget* w)
{
    const QRect r = w->geometry();
    return describe(w) + " (" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height()) + ")";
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

// A control a user reads or works (containers, scroll areas' viewports and the like are not).
inline bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// The text rows of a combo box's list, the one shown included.
inline QStringList comboTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    if (combo->isEditable())
        texts << combo->currentText();
    return texts;
}

// The width a combo box gives the text of its current row.
inline int comboRoom(const QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return field.width() - (combo->isEditable() ? 2 : 0);
}

// Faults of a table's or tree's header: a section narrower than its title.
inline void headerFaults(const QHeaderView* header, std::vector<std::string>& found)
{
    const QAbstractItemModel* model = header->model();
    if (!model || !header->isVisible())
        return;
    const int count = header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
    const QFontMetrics metrics(header->font());
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < count; ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString title = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
        if (title.isEmpty())
            continue;
        const int needed = metrics.horizontalAdvance(title) + margin;
        const int room = header->orientation() == Qt::Horizontal ? header->sectionSize(section) : header->width();
        if (needed > room)
            found.push_back(describe(header) + " section \"" + title.toStdString() + "\" needs " +
                            std::to_string(needed) + " px, has " + std::to_string(room));
    }
}

// One line per fault: a visible label, button, check box, radio button, group box, edit, combo box, spin
// box or header section whose text is wider than the room it has, a tab whose title is cut, a visible
// control that reaches outside its parent's rectangle, one drawn partly over a group box beside it, or
// two controls drawn over each other.
inline std::vector<std::string> faults(const QWidget* top)
{
    std::vector<std::string> found;
    const QList<QWidget*> all = top->findChildren<QWidget*>();
    for (const QWidget* w : all) {
        if (!w->isVisibleTo(top) || w->isWindow())
            continue;
        const QWidget* parent = w->parentWidget();
        if (parent && !parent->rect().contains(w->geometry()))
            found.push_back(placed(w) + " leaves its parent " + placed(parent));
        // A control drawn partly over a group box it does not belong to, or over another control.
        if (parent && (qobject_cast<const QGroupBox*>(w) || isControl(w))) {
            for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (sibling == w || !sibling->isVisibleTo(top) || sibling->isWindow())
                    continue;
                const QRect g = w->geometry(), r = sibling->geometry();
                if (qobject_cast<const QGroupBox*>(w)) {
                    if (g.intersects(r) && !g.contains(r) && !r.contains(g))
                        found.push_back(placed(sibling) + " stands half out of the group " + placed(w));
                } else if (isControl(sibling) && sibling < w && g.intersects(r)) {
                    found.push_back(placed(w) + " overlaps " + placed(sibling));
                }
            }
        }
        if (const auto* header = qobject_cast<const QHeaderView*>(w)) {
            headerFaults(header, found);
            continue;
        }
        if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const QString title = tabs->tabText(i);
                const int needed = textWidthNeeded(tabs, title);
                const int room = tabs->tabRect(i).width() - 2 * tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs) / 2;
                if (needed > room)
                    found.push_back(describe(tabs) + " tab \"" + title.toStdString() + "\" needs " +
                                    std::to_string(needed) + " px, has " + std::to_string(room));
            }
            continue;
        }
        if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            const int room = comboRoom(combo);
            for (const QString& text : comboTexts(combo)) {
                const int needed = textWidthNeeded(combo, text);
                if (needed > room)
                    found.push_back(describe(w) + " row \"" + text.toStdString() + "\" needs " +
                                    std::to_string(needed) + " px, has " + std::to_string(room));
            }
            continue;
        }
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
            // The spin box's own hint is the room its longest value (prefix and suffix included) needs.
            const int needed = spin->minimumSizeHint().width();
            if (needed > spin->width())
                found.push_back(describe(w) + " needs " + std::to_string(needed) + " px for its longest value, has " +
                                std::to_string(spin->width()));
            continue;
        }
        if (parent && qobject_cast<const QAbstractSpinBox*>(parent))
            continue; // the spin box's own edit: judged with the spin box
        if (parent && qobject_cast<const QComboBox*>(parent))
            continue; // an editable combo box's edit: judged with the combo box
        int room = 0;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->wordWrap() && !label->text().isEmpty() && label->heightForWidth(label->width()) > label->height()) {
                found.push_back(describe(w) + " \"" + label->text().toStdString() + "\" needs " +
                                std::to_string(label->heightForWidth(label->width())) + " px high, has " +
                                std::to_string(label->height()));
                continue;
            }
            if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            text = label->text();
            room = label->contentsRect().width() - 2 * label->margin();
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            if (edit->text().contains(QLatin1Char('/')))
                continue; // a path scrolls inside its field, its end (the file's name) in view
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
    // QUENDA_FIT_SHOTS names a folder for a picture of each window checked, to look at what a fault reports.
    if (const QString shots = qEnvironmentVariable("QUENDA_FIT_SHOTS"); !shots.isEmpty()) {
        static int shot = 0;
        top->grab().save(QStringLiteral("%1/%2-%3.png").arg(shots).arg(++shot).arg(QString::fromLatin1(top->metaObject()->className())));
    }
    std::string all;
    for (const std::string& fault : faults(top))
        all += fault + "\n";
    return all;
}

// Checks the next modal dialog once its own event loop runs (polled, so no wait on the display) and
// closes it with reject(); `seen` tells whether one ran while this object lived.
class NextModal {
public:
    NextModal()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || seen)
                return;
            seen = true;
            title = dialog->windowTitle().toStdString();
            faults = report(dialog);
            dialog->reject();
        });
        timer_.start(10);
    }
    bool seen = false;
    std::string title;
    std::string faults;

private:
    QTimer timer_;
};

// The toolkit's interface languages by their codes, English ("") first.
inline const std::vector<std::string_view>& languages()
{
    static const std::vector<std::string_view> codes{"", "FR", "DE", "IT", "JP", "RU", "CN"};
    return codes;
}

// Runs `check` once in each interface language (the windows it builds take that language's texts) and
// leaves English in force. False, with the code in `failed`, when a language could not be selected.
inline bool inEveryLanguage(const std::function<void(std::string_view code)>& check, std::string* failed = nullptr)
{
    bool all = true;
    for (const std::string_view code : languages()) {
        if (!platform::selectUiLanguage(code)) {
            all = false;
            if (failed)
                *failed = std::string(code);
            continue;
        }
        check(code);
    }
    platform::selectUiLanguage("");
    return all;
}

// The logical dots per inch the fonts are drawn at (96 unless the program runs with QT_FONT_DPI).
inline int fontDpi()
{
    const QScreen* screen = QApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

// The dots per inch this run asked for: QT_FONT_DPI's value (the 144-dpi runs of the fit tests), else 96.
inline int dpiAsked()
{
    const int asked = qEnvironmentVariableIntValue("QT_FONT_DPI");
    return asked > 0 ? asked : 96;
}

} // namespace widget_fit
