// The machine selection: the machine files listed (all, or arms only), "Preset" for a machine with axes, OK storing the choice.
#include "core/dialog_select_machine.h"

#include "core/axis_machine.h"
#include "core/counter_preset.h"
#include "core/data_folder_files.h"
#include "core/machine_description.h"
#include "core/toolkit_app.h"
#include "core/toolkit_error.h"
#include "framework/ui/dialog.h"
#include "framework/config/config_settings.h"
#include "framework/ui/translated_text.h"
#include "platform/message_box.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace {

// Has to match the class name, the context under which the constructor's texts are marked and tr()
// in preset searches.
constexpr const char* kContext = "CDialogSelectMachine";

constexpr int kList = 1005;
constexpr int kPreset = 1006;
// The position of a letter is its index in PresetRequest::used: X is 0, A is 3, C is 5. Reordering
// the letters would flag the wrong axes.
const char kAxisLetters[6] = {'X', 'Y', 'Z', 'A', 'B', 'C'};

} // namespace

MachineFileKind ReadMachineFileKind(const QString& name)
{
    CQDVM machine;
    MachineFileKind kind;
    // IsArm is asked after a successful Check and not otherwise, so an unreadable file gives false
    // for both flags.
    kind.readable = machine.Check(name.toStdU16String());
    kind.arm = kind.readable && machine.IsArm();
    return kind;
}

CDialogSelectMachine::CDialogSelectMachine(QWidget* parent, bool listAll) : QDialog(parent), m_ListAll(listAll)
{
    QD_SetTranslatedText(this, kContext, QT_TR_NOOP("Select machine"));
    auto* layout = new QVBoxLayout(this);
    m_List = new QListWidget(this);
    m_List->setSortingEnabled(true);
    CQD_Dialog::SetControlId(m_List, kList);
    layout->addWidget(m_List);
    m_Preset = QD_Translated(new QPushButton(this), kContext, QT_TR_NOOP("Preset"));
    CQD_Dialog::SetControlId(m_Preset, kPreset);
    layout->addWidget(m_Preset);
    auto* buttons = new QDialogButtonBox(this);
    CQD_Dialog::SetControlId(QD_Translated(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), kContext, QT_TR_NOOP("OK")), 1);
    CQD_Dialog::SetControlId(QD_Translated(buttons->addButton(QString(), QDialogButtonBox::RejectRole), kContext, QT_TR_NOOP("Cancel")), 2);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_List, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    connect(m_List, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(m_Preset, &QPushButton::clicked, this, [this] { preset(); });
    // Comes after the widgets and connections, because it fills the list, selects a row and sets
    // the state of "Preset".
    fill();
}

void CDialogSelectMachine::fill()
{
    m_Preset->setVisible(m_ListAll);
    // Keeps the clear from running selectionChanged, which would read a machine file, while the
    // list is being rebuilt.
    m_List->blockSignals(true);
    m_List->clear();
    for (const std::u16string& file : core::machineFileNames()) {
        const QString name = QString::fromStdU16String(file);
        // With m_ListAll set the test stops at once and no file is opened. Otherwise each file is
        // read to learn whether it is an arm, and unreadable files drop out.
        if (m_ListAll || ReadMachineFileKind(name).arm)
            m_List->addItem(name);
    }
    m_List->blockSignals(false);
    const QList<QListWidgetItem*> current =
        m_List->findItems(QString::fromStdU16String(QD_GetConfigCurrentMachine()), Qt::MatchExactly);
    // If the configured machine is not listed, the first row in sorted order is selected, and OK
    // without another click stores that one.
    if (!current.isEmpty())
        m_List->setCurrentItem(current.front());
    else if (m_List->count() > 0)
        m_List->setCurrentRow(0);
    // An empty list sends no selection change, so this call is what disables "Preset" then.
    selectionChanged();
}

QString CDialogSelectMachine::selectedName() const
{
    const QList<QListWidgetItem*> selected = m_List->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
}

void CDialogSelectMachine::selectionChanged()
{
    const QString name = selectedName();
    // No selection gives the default flags, both false, which disables "Preset" just as an
    // unreadable file does.
    const MachineFileKind kind = name.isEmpty() ? MachineFileKind{} : ReadMachineFileKind(name);
    m_Preset->setEnabled(kind.readable && !kind.arm);
}

// The axes of the selected machine (the one "Preset" was enabled for), not of the configured one.
void CDialogSelectMachine::preset()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    core::PresetRequest request;
    CQD_AxisMachine machine;
    machine.ReadMachineFile(name.toStdU16String());
    // FindAxis gives a negative number for an axis the machine lacks. A machine with X, Y, Z and A
    // sets used[0] to used[3] and leaves used[4] and used[5] false.
    for (int k = 0; k < 6; ++k)
        request.used[k] = machine.FindAxis(kAxisLetters[k]) >= 0;
    CQDToolkitApp& app = CQDToolkitApp::instance();
    // A failure is reported but does not end the method: the preset dialog still opens, with the
    // values the request holds at that point.
    if (!app.GetPresetAxis(request.values)) {
        const std::u16string text = tr("Error : unable to run get the axes values.\nError code : %1")
                                        .arg(core::takeLastError())
                                        .toStdU16String();
        platform::messageBox(this, std::u16string_view(text), std::u16string_view(u""), platform::MB_OK);
    }
    // When the dialog returns false, nothing is sent to the application.
    if (core::runPresetDialog(this, request))
        app.SetPresetAxis(request.values);
}

void CDialogSelectMachine::accept()
{
    const QString name = selectedName();
    // The name is stored without opening the file. With no selection, as in an empty list, the
    // configured machine is left alone and the dialog still closes as accepted.
    if (!name.isEmpty())
        QD_SetConfigCurrentMachine(CQD_String(name.toStdU16String()));
    QDialog::accept();
}
