// The arm set-up dialogs: TAB information, temperature, reference marks, the three-point frame, the autodetect window.
#include "framework/icons/icon_set.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/kinematics.h"
#include "torvik/link/language_strings.h"
#include "torvik/wizard/app/wizard_app.h"
#include "torvik/wizard/app/qt_text.h"
#include "torvik/wizard/app/wizard_dialogs.h"
#include "torvik/wizard/model/setup_flows.h"
#include "torvik/wizard/model/tab_info.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <QCoreApplication>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>
#include <vector>

namespace torvik::wizard {

namespace {




// Builds the arm's set-up dialogs and feeds them with live arm data. The modal ones live on the
// stack of a run function, block in exec() and, where there is something to enter, hand it back as
// a result. The reference-mark and three-point dialogs poll the arm from a timer that fires inside
// that exec(), so the poll interval below also sets how quickly a button press is noticed.
// ArmStatus is shared state: the probe choice and the autodetect OK button write to it, and labels
// are drawn from it. The autodetect window is made hidden and is then driven through free
// functions.
constexpr int kPollMs = 100;

} // namespace

// The probe the arm detected, with a five-second countdown on OK (the core's hooks drive it).
class CAutodetectDialog : public QDialog {
public:
    explicit CAutodetectDialog(QWidget* parent) : QDialog(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QCoreApplication::translate("TorvikWizard", "_INSTALL A PROBE AND CLICK OK"), this));
        // Icon 1058 while detecting (a probe with a question mark), 1059 once a probe is known.
        auto* icons = new QHBoxLayout;
        // Each tuple carries the address of a member pointer, so the loop fills detecting_ and
        // detected_ themselves and not copies. Both must be set before detected_ is hidden below.
        for (auto [icon, id, picture] : {std::tuple{&detecting_, 1058, QD_IconName::probeNone},
                                         std::tuple{&detected_, 1059, QD_IconName::probeHard}}) {
            *icon = new QLabel(this);
            (*icon)->setObjectName(QString::number(id));
            (*icon)->setPixmap(QD_Picture(picture, QSize(32, 32)));
            icons->addWidget(*icon);
        }
        detected_->hide();
        icons->addStretch();
        layout->addLayout(icons);
        status_ = new QLabel(this);
        status_->setObjectName(QStringLiteral("1065"));
        layout->addWidget(status_);
        ok_ = new QPushButton(QStringLiteral("OK"), this);
        layout->addWidget(ok_);
        connect(ok_, &QPushButton::clicked, this, [this] {
            ArmStatus& s = *GetArmStatus();
            // With no probe mounted the dialog stays open and only beeps. Otherwise the pending
            // buttons are cleared and the state moves to 2 before the window hides, so the press
            // that closed it leaves no button bits behind in the status.
            if (s.probeId == kNoProbeMounted) {
                QApplication::beep();
                return;
            }
            s.buttons = 0;
            s.autodetectState = 2;
            hide();
        });
    }
    // Redraws the window from the current ArmStatus. A zero show hides it, but a non-zero one only
    // refreshes the contents: opening the window is left to showAutodetectDialog.
    void state(int show, int seconds)
    {
        if (show == 0) {
            hide();
            return;
        }
        const ArmStatus& s = *GetArmStatus();
        // Ids above 10 count as no known probe yet, so OK is disabled and loses its countdown
        // text. Ids up to 10 fall through to the detected view.
        if (s.probeId > 10) {
            detecting_->show();
            detected_->hide();
            status_->setText(QCoreApplication::translate("TorvikWizard", "_detecting..."));
            ok_->setEnabled(false);
            ok_->setText(QStringLiteral("OK"));
            return;
        }
        // Probe ids are one-based while profile records are zero-based: id 3 reads record 2. Id 0,
        // or an id whose record is null, keeps the factory calibration text.
        QString name = langText(kTextFactoryCalibration);
        if (s.probeId >= 1)
            if (const ArmRecord* p = GetProbeProfileRecord(s.probeId - 1))
                name = toQString(p->probeName);
        detecting_->hide();
        detected_->show();
        // The name is substituted last, so a percent sign followed by a digit inside it is not
        // taken for another placeholder.
        status_->setText(QCoreApplication::translate("TorvikWizard", "Probe %1  (%2)").arg(s.probeId).arg(name));
        ok_->setEnabled(true);
        ok_->setText(QStringLiteral("OK (%1)").arg(seconds));
    }

private:
    QLabel* detecting_ = nullptr;
    QLabel* detected_ = nullptr;
    QLabel* status_;
    QPushButton* ok_;
};

// The parent, when given, owns the dialog through Qt's object tree and deletes it. The helpers
// below that show, hide or refresh it accept a null pointer and then do nothing.
CAutodetectDialog* makeAutodetectDialog(QWidget* parent)
{
    auto* dialog = new CAutodetectDialog(parent);
    dialog->hide();
    return dialog;
}
QWidget* autodetectWidget(CAutodetectDialog* dialog)
{
    return dialog;
}
void hideAutodetectDialog(CAutodetectDialog* dialog)
{
    if (dialog)
        dialog->hide();
}
void showAutodetectDialog(CAutodetectDialog* dialog)
{
    if (dialog)
        dialog->show();
}
void showAutodetectState(CAutodetectDialog* dialog, int show, int secondsLeft)
{
    if (dialog)
        dialog->state(show, secondsLeft);
}

void runAboutBox(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("100"));
    dialog.setWindowTitle(langText(kTextAboutCaption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* title = new QLabel(QString::fromLatin1(kWizardTitle), &dialog);
    title->setObjectName(QStringLiteral("1022"));
    auto* version = new QLabel(QString::fromLatin1(kWizardFileVersion), &dialog);
    version->setObjectName(QStringLiteral("1046"));
    layout->addWidget(title);
    layout->addWidget(version);
    auto* buttons = new QDialogButtonBox(&dialog);
    // The button has its own translated text, so it is the AcceptRole that makes the box emit
    // accepted() and close the dialog.
    buttons->addButton(langText(kTextOk), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

// What the loaded TAB says about the arm and its probes.
void runTabInfo(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(langText(2206));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("1076"));
    list->setHeaderLabels({langText(2207), langText(2208)});
    list->setRootIsDecorated(false);
    // The rows are read once, before exec(), so the list does not follow later changes while it is
    // open. The tree takes ownership of the items.
    for (const auto& [first, second] : tabInfoRows())
        list->addTopLevelItem(new QTreeWidgetItem({toQString(first), toQString(second)}));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

// Answers the chosen temperature, or nullopt when the dialog is closed without OK, so a caller can
// tell a choice of 0 from no choice.
std::optional<int> runTemperature(QWidget* parent, int value)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(langText(2005));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(langText(2007), &dialog));
    auto* combo = new QComboBox(&dialog);
    combo->setObjectName(QStringLiteral("1010"));
    // The entries run from 0 to 40 without gaps, which makes the index equal to the temperature.
    // The return below relies on this; another start or step would need a conversion.
    for (int t = 0; t <= 40; ++t)
        combo->addItem(QString::number(t));
    // An out-of-range start value selects the nearest end: 55 gives 40 and -5 gives 0.
    combo->setCurrentIndex(std::clamp(value, 0, 40));
    layout->addWidget(combo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return combo->currentIndex();
}

// The reference-mark reset: every joint moved past its mark, then the temperature and the probe.
// The reference-mark dialog's probe choice: the profiles and "Select the profile...", or "AUTODETECT",
// or nothing to choose (which lets the dialog finish). Answers the number of profiles.
static int fillProbeChoice(QComboBox* profile, const ReferenceMarkRequest& request, bool& mayFinish)
{
    // The count comes from the arm's record, so it is limited to the range of probe profiles
    // before it drives the loop below.
    const int profiles = std::clamp(GetFactoryArmRecord().profileCount, 0, kMaxProbeProfiles);
    if (!request.probeChoice) {
        profile->hide();
        mayFinish = true;
        return profiles;
    }
    // With autodetection there is one fixed entry, and mayFinish keeps the value the caller gave
    // it.
    if (GetArmStatus()->autodetectOption) {
        profile->addItem(QCoreApplication::translate("TorvikWizard", "AUTODETECT"));
        profile->setEnabled(false);
        return profiles;
    }
    // Index 0 is the factory calibration and index i + 1 is profile i. With two profiles the list
    // has four entries: 0 factory, 1 and 2 the profiles, 3 the prompt to select, which starts as
    // the current one.
    profile->addItem(langText(kTextFactoryCalibration));
    for (int i = 0; i < profiles; ++i)
        profile->addItem(toQString(GetProbeProfileRecord(i)->probeName));
    if (profiles == 0) {
        profile->setEnabled(false);
        mayFinish = true;
    } else {
        profile->addItem(QCoreApplication::translate("TorvikWizard", "Select the profile..."));
        profile->setCurrentIndex(profile->count() - 1);
    }
    return profiles;
}

// Icons 1022 + i, one a joint: the green dot shows once the joint's mark has been passed (its place is kept
// meanwhile, so the dots stay under their joints).
static void showMarks(const std::vector<QLabel*>& dots, int mask)
{
    // Bit i of the mask belongs to dot i: a mask of 5 (binary 101) shows dots 0 and 2 and hides
    // the others.
    for (size_t i = 0; i < dots.size(); ++i)
        dots[i]->setVisible((mask >> i) & 1);
}

ReferenceMarkResult runReferenceMarks(QWidget* parent, const ReferenceMarkRequest& request)
{
    ReferenceMarkResult result;
    QDialog dialog(parent);
    dialog.setWindowTitle(langText(kTextReferenceMarkCaption));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(langText(2006), &dialog));
    auto* marks = new QHBoxLayout;
    std::vector<QLabel*> dots;
    for (int i = 0; i < 8; ++i) {
        auto* dot = new QLabel(&dialog);
        dot->setObjectName(QString::number(1022 + i));
        dot->setPixmap(QD_Picture(QD_IconName::statusOn, QSize(16, 16)));
        QSizePolicy keep = dot->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        dot->setSizePolicy(keep);
        dot->hide();
        marks->addWidget(dot);
        dots.push_back(dot);
    }
    marks->addStretch();
    layout->addLayout(marks);
    auto* rows = new QLabel(&dialog);
    rows->setObjectName(QStringLiteral("1201"));
    // The row labels depend on the current probe, so this runs once now and again whenever the
    // probe choice changes.
    auto labelRows = [rows] {
        QStringList names;
        for (const auto& name : referenceMarkRowLabels(GetArmStatus()->currentProbe))
            names << toQString(name);
        rows->setText(names.join(QStringLiteral("  ")));
    };
    labelRows();
    layout->addWidget(rows);
    auto* temperature = new QComboBox(&dialog);
    temperature->setObjectName(QStringLiteral("1010"));
    for (int t = 0; t <= 40; ++t)
        temperature->addItem(QString::number(t));
    temperature->setCurrentIndex(std::clamp(request.ambientTemperature, 0, 40));
    // The box is shown only when compensation is on and the arm's own temperatures are not used.
    // Even when hidden it holds the clamped ambient value, which is what the result then receives.
    temperature->setVisible(request.temperatureCompensation && !request.useArmTemperatures);
    layout->addWidget(temperature);
    auto* profile = new QComboBox(&dialog);
    profile->setObjectName(QStringLiteral("1104"));
    // Connection 0 may finish from the start. fillProbeChoice can only turn this flag on, never
    // off, so it must run before the flag is handed to finish.
    bool mayFinish = GetActiveArmRecord().connection == 0;
    const int profiles = fillProbeChoice(profile, request, mayFinish);
    ReferenceMarkFinish finish(mayFinish);
    // Connected only after the list is filled, so preselecting the prompt entry does not write its
    // index into currentProbe.
    QObject::connect(profile, &QComboBox::currentIndexChanged, &dialog, [&](int index) {
        GetArmStatus()->currentProbe = index;
        labelRows();
        // The flag is true while the prompt entry, the last one, is selected. With two profiles
        // index 3 gives true and index 1 gives false; without profiles it is false at any index.
        finish.profileChosen(profiles > 0 && index == profile->count() - 1);
    });
    layout->addWidget(profile);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
        int mask = 0;
        const int r = LeggeTacche(mask);
        // A negative answer is a read failure: its code is kept in the result and the dialog
        // closes unconfirmed. On a cancel by the user the code is left untouched.
        if (r < 0) {
            result.code = r;
            dialog.reject();
            return;
        }
        ReadArmFrame();
        showMarks(dots, mask);
        // The finish object decides from the mark result and the autodetect option. Beep only
        // calls for attention and Wait does nothing; both leave the dialog open for the next poll.
        switch (finish.tick(r, GetArmStatus()->autodetectOption != 0)) {
        case ReferenceMarkFinish::Tick::Finish:
            dialog.accept();
            break;
        case ReferenceMarkFinish::Tick::Beep:
            QApplication::alert(&dialog);
            QApplication::beep();
            break;
        case ReferenceMarkFinish::Tick::Wait:
            break;
        }
    });
    timer.start(kPollMs);
    if (dialog.exec() == QDialog::Accepted) {
        result.confirmed = true;
        result.temperature = temperature->currentIndex();
        // A hidden probe choice has no entries and its current index is -1, which becomes 0 here.
        result.probe = std::max(0, profile->currentIndex());
    }
    return result;
}

// Three points taken with the arm's button: one per press, the dialog ends at the third release.
FramePointsResult runFramePoints(QWidget* parent, int mode)
{
    FramePointsResult result;
    QDialog dialog(parent);
    dialog.setWindowTitle(langText(mode == 1 ? 2014 : 2011));
    auto* layout = new QVBoxLayout(&dialog);
    auto* prompt = new QLabel(langText(2013) + QStringLiteral(" 1"), &dialog);
    prompt->setObjectName(QStringLiteral("1012"));
    layout->addWidget(prompt);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    const ArmRecord& active = GetActiveArmRecord();
    // If either scanner trigger is set, the point button is bit 2 of the button word, otherwise
    // bit 0. A word of 4 therefore counts as pressed only in the first case.
    const int bit = active.scannerTriggerEcu || active.scannerTriggerProbe ? 2 : 0;
    FramePointTaker taker;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
        double pose[16];
        int buttonsNow = 0;
        double angles[8] = {};
        const int r = LeggeQuota(pose, &buttonsNow);
        if (r < 0) {
            result.readError = true;
            dialog.reject();
            return;
        }
        GetJointAnglesRad(angles);
        // The taker sees the button level at each poll, pressed or not, and turns the sequence
        // into steps. It has to be called on every successful poll, or it could miss a change.
        const auto step = taker.step(((buttonsNow >> bit) & 1) != 0);
        if (step == FramePointTaker::Step::Done)
            dialog.accept();
        if (step != FramePointTaker::Step::PointTaken)
            return;
        QApplication::beep();
        // taken() already includes this point, so the first one goes to index 0 and the third to
        // index 2.
        const int point = taker.taken() - 1;
        std::copy_n(pose, 16, result.poses[point]);
        // Keeps the angle of the last axis: six axes read angles[5]. The clamp holds the index
        // within the eight entries even for a bad axis count.
        result.angles[point] = angles[std::clamp(active.axisCount, 1, 8) - 1];
        prompt->setText(taker.taken() < 3 ? langText(2013) + QStringLiteral(" %1").arg(taker.taken() + 1)
                                          : QStringLiteral("..."));
    });
    timer.start(kPollMs);
    // After a cancel or a read error the poses may hold the points taken so far, so callers must
    // check confirmed before using them.
    result.confirmed = dialog.exec() == QDialog::Accepted;
    return result;
}

} // namespace torvik::wizard
