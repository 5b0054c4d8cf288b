// The open-port and approach dialog of QuendaArm: port, TAB file and approach choice.
#include "torvik/driver/reset_dialog.h"

#include "torvik/link/language_strings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

namespace torvik::driver {
namespace {

// Builds one dialog with two uses and plugs it into the driver's two dialog handlers. The
// open-port handler runs it modally on the calling thread and changes the caller's choice only on
// OK. The approach handler may be called from the worker, so it passes the work to the
// application's thread and returns the answer through arm32::approachDialogFinished. A shared
// guarded pointer remembers the approach dialog so that uninstalling can delete it.
constexpr int kTextCaption = 2470;
constexpr int kTextCancel = 2008;
constexpr int kTextPort = 2274;
constexpr int kTextChooseTab = 2300;
constexpr int kTextApproach = 2471;
constexpr int kTextProbe = 2439;
constexpr int kTextDirection = 2472;
constexpr int kPorts = 8;

QString lang(int id)
{
    const std::u16string s = LoadLangString(id);
    return QString::fromStdU16String(s);
}

QString id(int control) { return QString("control%1").arg(control); }

// The QPointer turns null by itself when the dialog is destroyed, so a dialog that the user has
// already closed is not deleted a second time.
QPointer<CResetDialog>& openApproachDialog()
{
    static QPointer<CResetDialog> dialog;
    return dialog;
}

} // namespace

CResetDialog::CResetDialog(const OpenPortChoice& shown, bool choose, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(lang(kTextCaption));
    // The grid belongs to the dialog, so widgets added to it without a parent become the dialog's
    // children and are destroyed with it.
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(lang(kTextPort)), 0, 0);
    port_ = new QComboBox;
    port_->setObjectName(id(kResetPortCombo));
    port_->setEditable(true); // a stored USB or network name stays as it is
    for (int i = 1; i <= kPorts; ++i)
        port_->addItem(QString("COM%1").arg(i));
    // In an editable combo this sets the text itself, so "USB" is shown although the list holds
    // only COM1 to COM8.
    port_->setCurrentText(QString::fromStdU16String(shown.port));
    grid->addWidget(port_, 0, 1);
    grid->addWidget(new QLabel(lang(kTextChooseTab)), 1, 0, 1, 2);
    path_ = new QLabel(QString::fromStdU16String(shown.tabPath));
    path_->setObjectName(id(kResetTabPath));
    grid->addWidget(path_, 2, 0);
    auto* browseButton = new QPushButton("...");
    browseButton->setObjectName(id(kResetBrowse));
    grid->addWidget(browseButton, 2, 1);
    grid->addWidget(new QLabel(lang(kTextApproach)), 3, 0, 1, 2);
    approach_ = new QButtonGroup(this);
    auto* probe = new QRadioButton(lang(kTextProbe));
    probe->setObjectName(id(kResetApproachProbe));
    auto* direction = new QRadioButton(lang(kTextDirection));
    direction->setObjectName(id(kResetApproachDirection));
    approach_->addButton(probe, kApproachProbe);
    approach_->addButton(direction, kApproachDirection);
    // An approach value that matches neither button gives null here. Both buttons then stay
    // unchecked, and choice reports kApproachProbe.
    if (QAbstractButton* b = approach_->button(shown.approach))
        b->setChecked(true);
    grid->addWidget(probe, 4, 0);
    grid->addWidget(direction, 4, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName("IDOK");
    buttons->button(QDialogButtonBox::Cancel)->setText(lang(kTextCancel));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("IDCANCEL");
    grid->addWidget(buttons, 5, 0, 1, 2);
    // In the approach-only form the port and path stay visible but locked, so choice returns them
    // as they were shown.
    port_->setEnabled(choose);
    browseButton->setEnabled(choose);
    if (choose)
        ok_->setText("RESET");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });
    chooseFile = [this](const QString& start) {
        return QFileDialog::getOpenFileName(this, QString(), start, QCoreApplication::translate("TorvikDriver", "Tab Files (*.tab)"));
    };
}

OpenPortChoice CResetDialog::choice() const
{
    OpenPortChoice c;
    c.port = port_->currentText().toStdU16String();
    c.tabPath = path_->text().toStdU16String();
    // checkedId is -1 when no button is checked, and that also falls to kApproachProbe.
    c.approach = approach_->checkedId() == kApproachDirection ? kApproachDirection : kApproachProbe;
    return c;
}

void CResetDialog::browse()
{
    const QString current = path_->text();
    // With "/data/arm.tab" shown, the search starts in "/data"; with no path it starts in the home
    // folder.
    const QString start = current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath();
    // An unset chooseFile counts as a cancelled choice, which leaves the shown path alone.
    QString chosen = chooseFile ? chooseFile(start) : QString();
    if (chosen.isEmpty())
        return;
    // "arm" becomes "arm.tab", while "arm.v2" already has a suffix and is kept.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += ".tab";
    path_->setText(chosen);
}

void InstallResetDialogs()
{
    // Widgets may be used only on the thread of a QApplication. Without an application the cast
    // gives null and the first test returns, so the second never dereferences a null instance.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    setOpenPortDialog([](OpenPortChoice& choice, bool choose) {
        CResetDialog dialog(choice, choose);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        choice = dialog.choice();
        return true;
    });
    // Asked from the worker: shown on the application's thread, answered when it closes.
    setApproachDialog([](const OpenPortChoice& shown) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            // With no application to show the dialog, the request is answered at once as not
            // accepted, with the approach unchanged.
            arm32::approachDialogFinished(false, shown.approach);
            return;
        }
        // From another thread the call is queued and the worker goes on at once. The lambda
        // therefore copies shown, since the reference may be gone by the time it runs.
        QMetaObject::invokeMethod(app, [shown] {
            auto* dialog = new CResetDialog(shown, false);
            openApproachDialog() = dialog;
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(dialog, &QDialog::finished, [dialog](int result) {
                // Delete-on-close uses deleteLater, so the dialog and its controls still exist
                // when finished is handled.
                arm32::approachDialogFinished(result == QDialog::Accepted, dialog->choice().approach);
            });
            dialog->show();
        });
    });
}

void UninstallResetDialogs()
{
    setOpenPortDialog(nullptr);
    setApproachDialog(nullptr);
    // Its code leaves with the library: it must not outlive it.
    if (CResetDialog* dialog = openApproachDialog(); dialog && QCoreApplication::instance())
        delete dialog;
}

} // namespace torvik::driver
