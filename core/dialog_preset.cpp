// The preset dialog: six hidden axis rows, shown for the axes in use, and the compensation warning.
#include "core/dialog_preset.h"

#include "core/counter_preset.h"
#include "framework/ui/translated_text.h"
#include "platform/log.h"
#include "platform/qt/message_box_qt.h"
#include "platform/numbers.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The texts are looked up under this context, so it has to stay equal to the class name given to
// Q_DECLARE_TR_FUNCTIONS.
constexpr const char* kContext = "CDialogPreset";
// These arrays, like used and values, share one index: k = 3 is axis A with edit 1021, label 1043
// and scroll bar 1070. Reorder them only together.
const int kEditIds[6] = {1009, 1011, 1014, 1021, 1023, 1026};
const int kLabelIds[6] = {1031, 1033, 1036, 1043, 1045, 1052};
const int kScrollIds[6] = {1060, 1062, 1064, 1070, 1072, 1073};
const char* const kLetters[6] = {"X", "Y", "Z", "A", "B", "C"};

// The host's window as a parent only when it is one of this process's widgets: a handle of anything
// else must not be taken for one.
QWidget* liveWidget(void* window)
{
    // Only addresses are compared and the handle is never dereferenced; null or a foreign handle
    // gives nullptr, and the dialog then opens without a parent.
    if (window)
        for (QWidget* widget : QApplication::allWidgets())
            if (widget == window)
                return widget;
    return nullptr;
}
} // namespace

// Builds the rows for all six axes, because used is only filled in after construction; prepare()
// later reveals the ones needed.
CDialogPreset::CDialogPreset(QWidget* parent, bool axisCompensation)
    : QDialog(parent), m_AxisCompensation(axisCompensation)
{
    QD_SetTranslatedText(this, kContext, QT_TR_NOOP("Preset of CSYN"));
    auto* grid = new QGridLayout(this);
    for (int k = 0; k < 6; ++k) {
        m_Labels[k] = new QLabel(QString::fromLatin1(kLetters[k]), this);
        m_Labels[k]->setObjectName(QString::number(kLabelIds[k]));
        m_Edits[k] = new QLineEdit(this);
        m_Edits[k]->setObjectName(QString::number(kEditIds[k]));
        auto* scroll = new QScrollBar(Qt::Vertical, this);
        scroll->setObjectName(QString::number(kScrollIds[k]));
        m_Labels[k]->hide();
        m_Edits[k]->hide();
        grid->addWidget(m_Labels[k], k, 0);
        grid->addWidget(m_Edits[k], k, 1);
        grid->addWidget(scroll, k, 2);
    }
    m_Warning = QD_Translated(new QLabel(this), kContext, QT_TR_NOOP("Warning: You are using axis compensation. Please move the machine to (0,0,0) before entering its "
           "position."));
    m_Warning->setObjectName(QStringLiteral("16054"));
    m_Warning->setWordWrap(true);
    // A window's first size takes no wrapped text's height for its width into account: wide enough for a
    // few lines, the warning gets the rows it needs.
    m_Warning->setMinimumWidth(m_Warning->fontMetrics().averageCharWidth() * 45);
    // Measured at the minimum width set just above, with word wrap already on, so these calls must
    // keep their order.
    m_Warning->setMinimumHeight(m_Warning->heightForWidth(m_Warning->minimumWidth()));
    grid->addWidget(m_Warning, 6, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so OK reaches the override below, which reads the fields before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 7, 0, 1, 3);
}

void CDialogPreset::prepare()
{
    for (int k = 0; k < 6; ++k) {
        if (!used[k])
            continue;
        char text[64];
        // Rounds to four decimals: 12.34567 is shown as 12.3457, and OK then returns the rounded
        // number even if the user typed nothing.
        std::snprintf(text, sizeof text, "%3.4f", values[k]);
        m_Edits[k]->setText(QString::fromLatin1(text));
        m_Edits[k]->show();
        m_Labels[k]->show();
    }
    m_Warning->setVisible(m_AxisCompensation);
}

void CDialogPreset::showEvent(QShowEvent* event)
{
    // Runs on each show event, so the fields are refilled from values, which must be set before
    // exec().
    prepare();
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

void CDialogPreset::accept()
{
    // Must come before QDialog::accept(), which ends exec(). Cancel skips this loop and leaves
    // values as they were.
    for (int k = 0; k < 6; ++k)
        if (used[k])
            values[k] = platform::parseDouble(m_Edits[k]->text().toStdString());
    QDialog::accept();
}

bool core::showPresetDialog(void* parent, PresetRequest& request)
{
    // Without permission to open windows the preset counts as not done: false is returned and the
    // request stays untouched.
    if (!platform::windowsAllowed()) {
        platform::log("Preset des compteurs : aucune fenetre possible, preset non fait\n");
        return false;
    }
    CDialogPreset dialog(liveWidget(parent), request.axisCompensation);
    for (int k = 0; k < 6; ++k) {
        dialog.used[k] = request.used[k];
        dialog.values[k] = request.values[k];
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Copying all six is harmless, since accept() leaves the unused axes at the values they came
    // in with.
    for (int k = 0; k < 6; ++k)
        request.values[k] = dialog.values[k];
    return true;
}
