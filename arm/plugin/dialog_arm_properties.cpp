// The arm plug-in's properties dialog: its controls, their initialisation and what OK takes.
#include "arm/plugin/dialog_arm_properties.h"

#include "framework/icons/icon_set.h"
#include "platform/paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user choose the calibration file, port, button count and long-press action. The owner
// sets the public members and calls initialise() to copy them into the controls, then runs the
// dialog and reads the members back after OK. The path field changes only through initialise() and
// choose(), and both switch OK off while it is empty. The long-press member follows its list at
// once, while accept() copies the other values.
CQD_DialogArmProperties::CQD_DialogArmProperties(QWidget* parent, bool trackerAvailable,
                                                 std::function<void(const QString&)> startTracker)
    : QDialog(parent), m_StartTracker(std::move(startTracker))
{
    setWindowTitle(QCoreApplication::translate("CQD_DialogArmProperties", "Quenda Arm properties..."));
    setWindowIcon(QD_Icon(QD_IconName::arm));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QCoreApplication::translate("CQD_DialogArmProperties", " Calibration file "), this);
    auto* row = new QHBoxLayout(group);
    m_Path = new QLineEdit(group);
    m_Path->setReadOnly(true);
    // The control numbers serve as object names, so a control can be looked up by its number, here
    // "3001".
    m_Path->setObjectName(QString::number(IDC_CALIBRATION));
    m_Browse = new QPushButton("...", group);
    m_Browse->setObjectName(QString::number(IDC_BROWSE));
    row->addWidget(m_Path);
    row->addWidget(m_Browse);
    layout->addWidget(group);
    m_Tracker = new QPushButton("Quenda Trackmate...", this);
    m_Tracker->setObjectName(QString::number(IDC_TRACKER));
    m_Tracker->setVisible(trackerAvailable);
    layout->addWidget(m_Tracker);
    m_Three =
        new QCheckBox(QCoreApplication::translate("CQD_DialogArmProperties", "Use three-button Torvik arm"), this);
    m_Three->setObjectName(QString::number(IDC_THREE_BUTTONS));
    layout->addWidget(m_Three);
    layout->addWidget(
        new QLabel(QCoreApplication::translate("CQD_DialogArmProperties",
                                               "Long pressure (when the arm is not used for measuring) starts:"),
                   this));
    m_LongPressList = new QComboBox(this);
    m_LongPressList->setObjectName(QString::number(IDC_LONG_PRESS));
    // The entry's index is the stored setting (0 nothing, 1 mouse control, 2 Tab/Enter keys), so
    // the order must not change.
    m_LongPressList->addItems({QCoreApplication::translate("CQD_DialogArmProperties", "Nothing"),
                               QCoreApplication::translate("CQD_DialogArmProperties", "Mouse control"),
                               QCoreApplication::translate("CQD_DialogArmProperties", "Tab/Enter keys emulation")});
    layout->addWidget(m_LongPressList);
    layout->addWidget(
        new QLabel(QCoreApplication::translate("CQD_DialogArmProperties",
                                               "Communication port (\"USB\" for Vantor and most Torvik arms; "
                                               "\"COM1\" to \"COM8\" for Serial Torvik arms):"),
                   this));
    m_PortList = new QComboBox(this);
    m_PortList->setObjectName(QString::number(IDC_PORT));
    // "USB" has to stay first: initialise() falls back to index 0 for a port it does not find.
    m_PortList->addItems({"USB", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"});
    layout->addWidget(m_PortList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_Ok = buttons->button(QDialogButtonBox::Ok);
    // Qt's own catalogue is not shipped: the standard buttons take the interface's words.
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("CQD_DialogArmProperties", "Cancel"));
    layout->addWidget(buttons);
    // accept() is virtual, so this connection reaches the override below, which fills the members
    // before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_Browse, &QPushButton::clicked, this, [this] { browse(); });
    connect(m_Tracker, &QPushButton::clicked, this, [this] {
        if (m_StartTracker)
            m_StartTracker(m_Path->text());
    });
    // Connected only after the list is filled: adding the first entry selects index 0, which would
    // otherwise overwrite the member's default of 1.
    connect(m_LongPressList, &QComboBox::currentIndexChanged, this, [this](int index) { m_LongPress = index; });
}

void CQD_DialogArmProperties::initialise()
{
    m_Path->setText(m_CalibrationPath);
    m_Three->setChecked(m_ThreeButtons);
    // A stored value outside 0 to 2 has no entry, so the list shows "Nothing" for it.
    m_LongPressList->setCurrentIndex(m_LongPress >= 0 && m_LongPress < 3 ? m_LongPress : 0);
    int port = 0;
    // The comparison ignores case: "com3" selects index 3, while an empty or unknown port leaves
    // index 0, "USB".
    for (int i = 0; i < m_PortList->count(); ++i)
        if (m_PortList->itemText(i).compare(m_Port, Qt::CaseInsensitive) == 0)
            port = i;
    m_PortList->setCurrentIndex(port);
    m_Ok->setEnabled(!m_Path->text().isEmpty());
}

void CQD_DialogArmProperties::choose(const QString& path)
{
    m_Path->setText(path);
    m_Ok->setEnabled(!m_Path->text().isEmpty());
}

// Opens the file dialog at the current path, or at the common calibration folder when no path is
// set and that folder exists.
void CQD_DialogArmProperties::browse()
{
    QString initial = m_Path->text();
    if (initial.isEmpty()) {
        const QString calibrations = QString::fromStdU16String(
            platform::joinPath(platform::dataHomeFolder(), u"Quenda Technologies/Calibration"));
        if (QDir(calibrations).exists())
            initial = calibrations;
    }
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString(), initial,
        QCoreApplication::translate("CQD_DialogArmProperties", "QuendaArm calibration files (*.tab)"));
    // A cancelled file dialog returns an empty string, and the earlier path then stays.
    if (!chosen.isEmpty())
        choose(chosen);
}

// Cancel does not pass here, so path, port and button count then keep the values they had before.
void CQD_DialogArmProperties::accept()
{
    m_CalibrationPath = m_Path->text();
    m_ThreeButtons = m_Three->isChecked();
    m_Port = m_PortList->currentText();
    QDialog::accept();
}
