// The calibration selection: the calibration folder's files, the current one selected, Reset of the camera shift, OK making one current.
#include "core/dialog_select_calibration.h"

#include "core/data_folder_files.h"
#include "framework/ui/dialog.h"
#include "framework/calibration/calfile_current.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calfile_writer.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "framework/icons/icon_set.h"
#include "framework/ui/translated_text.h"
#include "platform/message_box.h"
#include "platform/qt/shell_open.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Must stay equal to the class name: QT_TR_NOOP in the constructor marks its texts under the
// class's translation context, and tr() in invalidFile looks there too. Another string here would
// look the widget texts up in a context that does not hold them.
constexpr const char* kContext = "CQD_DialogSelectCalibration";

constexpr int kList = 1376;
constexpr int kReset = 1350;
constexpr int kFolder = 16056;
constexpr int kRefresh = 16051;

CQD_String wide(const QString& text) { return CQD_String(text.toStdU16String()); }

// Callers pass a newly made calibration and look at its fields after a true result, so nothing
// from an earlier file can show through.
bool readCalibration(CQD_Calibration& calibration, const QString& name)
{
    return ReadCalibrationFile(calibration, wide(name), false);
}

// Callers return right after this message without closing the dialog, so the user can pick another
// file.
void invalidFile(QWidget* owner, const QString& name)
{
    const std::u16string text = CQD_DialogSelectCalibration::tr("Invalid file %1.").arg(name).toStdU16String();
    platform::messageBox(owner, std::u16string_view(text), std::u16string_view(u""), platform::MB_OK);
}

// Every node of the first temperature's tables of both imagers.
void clearLearnedShift(Imageur& imager)
{
    // An imager without node tables has no shift to clear.
    if (!imager.Nodes1)
        return;
    // NbNodes must not exceed the length of Nodes1. The other members of each node keep their
    // values.
    for (int32_t k = 0; k < imager.NbNodes; ++k) {
        imager.Nodes1[k].ev = 0;
        imager.Nodes1[k].Q = 0;
    }
}

} // namespace

CQD_DialogSelectCalibration::CQD_DialogSelectCalibration(QWidget* parent) : QDialog(parent)
{
    QD_SetTranslatedText(this, kContext, QT_TR_NOOP("Select Calibration"));
    auto* layout = new QVBoxLayout(this);
    m_List = new QListWidget(this);
    // Rows are ordered by text, not by the order of the folder listing, so the code finds entries
    // by name and not by row number.
    m_List->setSortingEnabled(true);
    CQD_Dialog::SetControlId(m_List, kList);
    layout->addWidget(m_List);
    auto* row = new QHBoxLayout;
    m_Reset = QD_Translated(new QPushButton(this), kContext, QT_TR_NOOP("Reset"));
    CQD_Dialog::SetControlId(m_Reset, kReset);
    auto* folder = new QPushButton(QStringLiteral("..."), this);
    CQD_Dialog::SetControlId(folder, kFolder);
    auto* refresh = QD_Translated(new QPushButton(this), kContext, QT_TR_NOOP("Refresh"));
    CQD_Dialog::SetControlId(refresh, kRefresh);
    QD_SetIconButton(folder, QD_IconName::folder, QSize(20, 20));
    QD_SetIconButton(refresh, QD_IconName::refresh, QSize(20, 20));
    row->addWidget(m_Reset);
    row->addWidget(folder);
    row->addWidget(refresh);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    CQD_Dialog::SetControlId(QD_Translated(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), kContext, QT_TR_NOOP("&OK")), 1);
    CQD_Dialog::SetControlId(QD_Translated(buttons->addButton(QString(), QDialogButtonBox::RejectRole), kContext, QT_TR_NOOP("&Cancel")), 2);
    layout->addWidget(buttons);
    // accept is virtual, so this connection runs the override below, which can refuse to close the
    // dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_List, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    connect(m_List, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(m_Reset, &QPushButton::clicked, this, [this] { resetShift(); });
    connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(folder, &QPushButton::clicked, this, [] { platform::openFolderInShell(core::calibrationFolder()); });
    // Comes last because it needs both widgets, and because the selection it makes reaches
    // selectionChanged through the connection above.
    Refresh();
}

void CQD_DialogSelectCalibration::Refresh()
{
    // Without the block, clearing a list with a selection would run selectionChanged, which reads
    // a calibration file from a half-built list.
    m_List->blockSignals(true);
    m_List->clear();
    for (const std::u16string& name : core::calibrationFileNames())
        m_List->addItem(QString::fromStdU16String(name));
    m_List->blockSignals(false);
    // The muted clear sends no selection change, so Reset is switched off by hand. It stays off
    // when the current calibration is not in the list.
    m_Reset->setEnabled(false);
    CQD_Calibration calibration;
    CQD_String current;
    if (calibration.GetCurrentCalibrationName(current)) {
        const QList<QListWidgetItem*> found = m_List->findItems(QString::fromStdU16String(current), Qt::MatchExactly);
        if (!found.isEmpty())
            m_List->setCurrentItem(found.front()); // selectionChanged reads it
    }
    // Name and family are taken again at each refresh, so accept compares with the state at the
    // last fill, not with the state when the dialog was constructed.
    m_NameAtOpening = QString::fromStdU16String(current);
    m_FamilyAtOpening = QString::fromStdU16String(QD_GetConfigSensor());
}

QString CQD_DialogSelectCalibration::selectedName() const
{
    // The list keeps the default single selection, so there is at most one item. An empty result
    // means that nothing is selected.
    const QList<QListWidgetItem*> selected = m_List->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
}

void CQD_DialogSelectCalibration::selectionChanged()
{
    // Off first, so that no selection or an unreadable file leaves Reset disabled. A failed read
    // is silent here; resetShift and accept show the message.
    m_Reset->setEnabled(false);
    const QString name = selectedName();
    CQD_Calibration calibration;
    if (!name.isEmpty() && readCalibration(calibration, name))
        m_Reset->setEnabled(calibration.m_BiCamera);
}

void CQD_DialogSelectCalibration::resetShift()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    CQD_Calibration calibration;
    // Read again rather than kept from selectionChanged, since the file may have been replaced
    // after it was selected.
    if (!readCalibration(calibration, name)) {
        invalidFile(this, name);
        return;
    }
    if (!calibration.m_BiCamera)
        return;
    clearLearnedShift(calibration.m_Imageur1);
    clearLearnedShift(calibration.m_Imageur2);
    calibration.m_MatrixAB = CQD_Matrix();
    // 1 January 1970: an update of the shift is due at once.
    calibration.m_ABDay = 1;
    calibration.m_ABMonth = 1;
    calibration.m_ABYear = 1970;
    // The reset is written at the click under the selected name, so a later Cancel does not take
    // it back.
    WriteCalibrationFile(calibration, wide(name), true);
}

void CQD_DialogSelectCalibration::accept()
{
    const QString name = selectedName();
    // With nothing selected the dialog closes as accepted and the current calibration stays as it
    // is.
    if (name.isEmpty()) {
        QDialog::accept();
        return;
    }
    CQD_Calibration calibration;
    if (!readCalibration(calibration, name)) {
        invalidFile(this, name);
        return;
    }
    // With "a" current at the last fill, OK on "b" makes "b" current, while OK on "a" does nothing
    // unless the family in the file differs from the configured one noted then.
    if (name != m_NameAtOpening || QString::fromStdU16String(calibration.m_Family) != m_FamilyAtOpening)
        MakeCurrent(calibration);
    QDialog::accept();
}
