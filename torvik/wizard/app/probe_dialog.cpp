// The probe management dialog.
#include "torvik/wizard/app/probe_dialog.h"

#include "framework/icons/icon_set.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"
#include "torvik/wizard/app/main_dialog.h"
#include "torvik/wizard/app/qt_text.h"
#include "torvik/wizard/app/wizard_dialogs.h"
#include "torvik/wizard/app/wizard_sounds.h"
#include "torvik/wizard/app/zone_chart.h"
#include "torvik/wizard/model/acquisition.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <QCoreApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace torvik::wizard {

namespace {

// Lets the user pick, add, edit, calibrate and delete probe profiles held by a ProbeManagement
// model. takeForm copies the widgets into the model and giveForm copies them back, so handlers
// that act on typed values call takeForm first. setEditMode switches the controls between browsing
// and editing, and a 100 ms timer runs Tick, which turns arm button presses into calibration
// touches while an edit is open. Refusals come back from the model as texts, where an empty one
// lets the handler go on. In autodetect the dialog edits one profile and closes itself.
constexpr char16_t kCaption[] = u"QuendaArm dll";

// A diameter typed with either decimal separator.
double number(const QLineEdit* edit)
{
    QString text = edit->text();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return platform::parseDouble(text.toStdString());
}

// The probe dialog's own button edges, kept for the program's run.
ButtonEdges& probeButtonEdges()
{
    static ButtonEdges edges;
    return edges;
}

} // namespace

// Outside autodetect the reference probe id is 0, so Tick lets an edit continue only while the arm
// status reports id 0; in autodetect it is the id found at opening. The widgets are made before
// fillCombo, showRecord and setEditMode run, since those write to nearly all of them.
tastatoriModal::tastatoriModal(QWidget* parent, bool autodetect, CTorvikWIZARDDlg* main)
    : QDialog(parent), model_(autodetect), main_(main), autodetect_(autodetect),
      probeIdAtOpening_(autodetect ? GetArmStatus()->probeId : 0)
{
    setWindowTitle(langText(kTextProbesManagementCaption));
    auto* layout = new QGridLayout(this);
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("1104"));
    layout->addWidget(combo_, 0, 0, 1, 3);
    add_ = new QPushButton(langText(kTextAdd), this);
    delete_ = new QPushButton(langText(kTextDelete), this);
    modify_ = new QPushButton(langText(kTextModify), this);
    layout->addWidget(add_, 1, 0);
    layout->addWidget(delete_, 1, 1);
    layout->addWidget(modify_, 1, 2);
    layout->addWidget(new QLabel(langText(kTextNewProbeName), this), 2, 0);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("1109"));
    layout->addWidget(name_, 2, 1, 1, 2);
    layout->addWidget(new QLabel(langText(kTextProbeDiameter), this), 3, 0);
    probeDiameter_ = new QLineEdit(this);
    probeDiameter_->setObjectName(QStringLiteral("1112"));
    layout->addWidget(probeDiameter_, 3, 1, 1, 2);
    layout->addWidget(new QLabel(langText(kTextMeasuredSphereDiameter) + QStringLiteral("  ") +
                                     langText(kTextPointCalibrationNote),
                                 this),
                      4, 0);
    sphereDiameter_ = new QLineEdit(this);
    sphereDiameter_->setObjectName(QStringLiteral("1113"));
    layout->addWidget(sphereDiameter_, 4, 1, 1, 2);
    modes_ = new QButtonGroup(this);
    modes_->setExclusive(true);
    const QString modeTexts[] = {langText(kTextHardProbe), QCoreApplication::translate("TorvikWizard", "Trigger"), QCoreApplication::translate("TorvikWizard", "Scanner"),
                                 QCoreApplication::translate("TorvikWizard", "Scanner (%1)").arg(langText(kTextProbe))};
    // The button id is the ProbeMode number that takeForm casts back, so the texts have to stay in
    // that order. Two radios share a row: m = 2 lands in row 6, column 0 and m = 3 in row 6,
    // column 1.
    for (int m = 0; m < 4; ++m) {
        auto* radio = new QRadioButton(modeTexts[m], this);
        radio->setObjectName(QString::number(1116 + m));
        modes_->addButton(radio, m);
        layout->addWidget(radio, 5 + m / 2, m % 2);
    }
    // Hidden but still in the group, so a profile whose mode is 3 checks this button and takeForm
    // returns 3 unchanged.
    modes_->button(3)->hide();
    modeIcon_ = new QLabel(this);
    modeIcon_->setObjectName(QStringLiteral("modeIcon"));
    layout->addWidget(modeIcon_, 5, 2, 2, 1, Qt::AlignCenter);
    // idClicked comes from clicks, not from setChecked, which is why giveForm calls showModeIcon
    // itself.
    connect(modes_, &QButtonGroup::idClicked, this, [this](int mode) { showModeIcon(mode); });
    resetMemory_ = new QCheckBox(langText(kTextMemorizeReset), this);
    twoButton_ = new QCheckBox(langText(kTextTwoButtonProbe), this);
    additionalAxis_ = new QCheckBox(langText(kTextAdditionalAxis), this);
    layout->addWidget(resetMemory_, 7, 0);
    layout->addWidget(twoButton_, 7, 1);
    layout->addWidget(additionalAxis_, 7, 2);
    notes_ = new QListWidget(this);
    notes_->setObjectName(QStringLiteral("1110"));
    touches_ = new QListWidget(this);
    touches_->setObjectName(QStringLiteral("1120"));
    residuals_ = new ZoneChart(this);
    residuals_->setObjectName(QStringLiteral("1031"));
    residuals_->hide();
    layout->addWidget(notes_, 8, 0, 1, 3);
    layout->addWidget(touches_, 9, 0, 1, 3);
    layout->addWidget(residuals_, 9, 0, 1, 3);
    compute_ = new QPushButton(langText(kTextCompute), this);
    save_ = new QPushButton(langText(kTextSave), this);
    abort_ = new QPushButton(langText(kTextCancel), this);
    apply_ = new QPushButton(langText(kTextApply), this);
    layout->addWidget(compute_, 10, 0);
    layout->addWidget(save_, 10, 1);
    layout->addWidget(abort_, 10, 2);
    layout->addWidget(apply_, 11, 2);
    connect(add_, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(delete_, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(modify_, &QPushButton::clicked, this, [this] { OnModify(); });
    connect(compute_, &QPushButton::clicked, this, [this] { OnCompute(); });
    connect(save_, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(abort_, &QPushButton::clicked, this, [this] { OnAbort(); });
    connect(apply_, &QPushButton::clicked, this, [this] { accept(); });
    // activated fires when the user picks an entry, not on setCurrentIndex, so refilling the list
    // in fillCombo does not come back through here.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        model_.selected = index;
        model_.showSelected();
        showRecord();
    });
    fillCombo();
    showRecord();
    setEditMode(false);
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_->start();
    // Add, delete and modify are hidden in autodetect, so the edit has to be opened from here.
    if (autodetect_)
        OnModify();
}

tastatoriModal::~tastatoriModal() = default;

// Shows a non-empty text and hands it back, so a caller can report a refusal and test for it in
// one expression; an empty text opens no box.
std::u16string tastatoriModal::message(const std::u16string& text, unsigned flags)
{
    if (!text.empty())
        platform::messageBox(this, text, kCaption, flags);
    return text;
}

void tastatoriModal::fillCombo()
{
    combo_->clear();
    for (const auto& entry : model_.comboEntries())
        combo_->addItem(toQString(entry));
    combo_->setEnabled(!autodetect_ && combo_->count() > 1);
    // The clamp keeps the index inside a list that has become shorter: with 2 entries left and
    // selected still 2, entry 1 is shown. model_.selected itself is not changed here.
    combo_->setCurrentIndex(autodetect_ ? 0 : std::clamp(model_.selected, 0, combo_->count() - 1));
}

void tastatoriModal::giveForm()
{
    name_->setText(toQString(model_.name));
    // A diameter of zero or less leaves the field blank. Three decimals are shown and takeForm
    // reads them back, so 5.98765 turns into 5.988 in the model.
    probeDiameter_->setText(model_.probeDiameter > 0 ? QString::fromStdString(platform::formatC("%.3f", model_.probeDiameter))
                                                     : QString());
    sphereDiameter_->setText(QString::fromStdString(platform::formatC("%.3f", model_.sphereDiameter)));
    const int mode = int(model_.mode);
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
    // they are all cleared. A negative mode then leaves no radio checked.
    modes_->setExclusive(false);
    for (auto* b : modes_->buttons())
        b->setChecked(false);
    modes_->setExclusive(true);
    if (mode >= 0)
        modes_->button(mode)->setChecked(true);
    showModeIcon(mode);
    resetMemory_->setChecked(model_.resetMemory);
    twoButton_->setChecked(model_.twoButton);
    additionalAxis_->setChecked(model_.additionalAxis);
}

// The mode's icon: a plain probe, a touch-trigger probe or a scanner; none without a mode.
void tastatoriModal::showModeIcon(int mode)
{
    static constexpr QD_IconName kModeIcons[] = {QD_IconName::probeHard, QD_IconName::probeTriggered,
                                                 QD_IconName::probeScanner, QD_IconName::probeScanner};
    if (mode < 0 || mode >= int(std::size(kModeIcons))) {
        modeIcon_->hide();
        return;
    }
    modeIcon_->setPixmap(QD_Picture(kModeIcons[mode], QSize(32, 32)));
    modeIcon_->show();
}

void tastatoriModal::takeForm()
{
    model_.name = fromQString(name_->text());
    model_.probeDiameter = number(probeDiameter_);
    model_.sphereDiameter = number(sphereDiameter_);
    // checkedId() is -1 with no radio checked; the model then holds ProbeMode(-1), which giveForm
    // turns back into an empty choice.
    model_.mode = ProbeMode(modes_->checkedId());
    model_.resetMemory = resetMemory_->isChecked();
    model_.twoButton = twoButton_->isChecked();
    model_.additionalAxis = additionalAxis_->isChecked();
}

void tastatoriModal::showRecord()
{
    notes_->clear();
    touches_->clear();
    giveForm();
    if (const std::u16string note = model_.selectedNote(); !note.empty())
        notes_->addItem(toQString(note));
}

void tastatoriModal::setEditMode(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{name_, save_, compute_, abort_, probeDiameter_, notes_,
                                                      resetMemory_, twoButton_})
        w->setEnabled(on);
    for (auto* b : modes_->buttons())
        b->setEnabled(on);
    additionalAxis_->setEnabled(on && GetFactoryArmRecord().extraScannerAxis);
    for (QWidget* w : std::initializer_list<QWidget*>{add_, delete_, modify_, apply_})
        w->setEnabled(!on);
    combo_->setEnabled(!on && !autodetect_ && combo_->count() > 1);
    if (autodetect_)
        for (QWidget* w : std::initializer_list<QWidget*>{add_, delete_, modify_, apply_})
            w->hide();
    // Starting an edit replaces the notes by an instruction chosen from model_.mode, so the model
    // has to hold the profile before this call. A residual chart left by an earlier computation
    // gives way to the touch list; leaving edit mode does not switch them.
    if (on) {
        notes_->clear();
        notes_->addItem(model_.mode == ProbeMode::Scanner ? langText(kTextScannerCalibrates)
                                                          : toQString(ProbeManagement::instruction()));
        touches_->clear();
        touches_->show();
        residuals_->hide();
    }
}

void tastatoriModal::OnAdd()
{
    if (!message(model_.add(), platform::MB_ICONERROR).empty())
        return;
    giveForm();
    setEditMode(true);
}

void tastatoriModal::OnModify()
{
    takeForm();
    // The combo is pinned to entry 0 in autodetect, so the profile to edit comes from the arm
    // status instead.
    model_.selected = autodetect_ ? GetArmStatus()->currentProbe : combo_->currentIndex();
    if (!message(model_.modify(), platform::MB_ICONERROR).empty())
        return;
    giveForm();
    setEditMode(true);
}

void tastatoriModal::OnDelete()
{
    model_.selected = combo_->currentIndex();
    // The refusal is checked before the question, so the user is not asked to confirm a deletion
    // the model would reject.
    if (!message(model_.deleteRefusal(), platform::MB_ICONERROR).empty())
        return;
    if (platform::messageBox(this, LoadLangString(kTextConfirmDelete), kCaption,
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    message(model_.remove(), platform::MB_ICONERROR);
    fillCombo();
    showRecord();
}

void tastatoriModal::Tick()
{
    double pose[16];
    int buttons = 0;
    // A failed read stops the timer, and only the constructor starts it: the open edit is dropped
    // and this dialog takes no more touches, though it stays open for browsing.
    if (ReadArmPose(pose, &buttons) < 0) {
        timer_->stop();
        model_.abort();
        setEditMode(false);
        showRecord();
        return;
    }
    // With another probe id the touches would no longer belong to one probe, so the edit is
    // dropped. Autodetect closes through QDialog::accept(), which skips this class's accept() and
    // its model_.apply().
    if (GetArmStatus()->probeId != probeIdAtOpening_ && model_.editing()) {
        model_.abort();
        setEditMode(false);
        showRecord();
        if (autodetect_)
            QDialog::accept();
        return;
    }
    if (!model_.editing())
        return;
    ButtonEdges& edges = probeButtonEdges();
    if (edges.pressed(buttons, 0)) {
        // The form is read first so the touch is taken with the mode and diameters as they stand
        // on screen. If a computation had put up the residual chart, the list returns for the new
        // touch.
        takeForm();
        residuals_->hide();
        touches_->show();
        switch (model_.takeTouch(pose)) {
        case ProbeManagement::Touch::Taken:
            playPointTaken();
            // The first touch locks the mode for the whole series; it opens again when the last
            // touch is removed or a new edit starts.
            for (auto* b : modes_->buttons())
                b->setEnabled(false);
            touches_->addItem(QString::fromStdString(model_.touchLine(model_.touchCount() - 1)));
            touches_->setCurrentRow(touches_->count() - 1);
            break;
        case ProbeManagement::Touch::NoMode:
            message(LoadLangString(kTextInsertMode), platform::MB_ICONERROR);
            break;
        case ProbeManagement::Touch::Full:
            message(platform::fromUtf8(platform::formatC("_points buffer full (%i pts)", kMaxAcquiredTouches)),
                    platform::MB_ICONERROR);
            break;
        default:
            break;
        }
    }
    // The order of the operands matters: removeLastTouch() runs only on a press of button 1, and
    // only a true result removes the row.
    if (edges.pressed(buttons, 1) && model_.removeLastTouch()) {
        playPointRemoved();
        delete touches_->takeItem(touches_->count() - 1);
        if (model_.touchCount() == 0)
            for (auto* b : modes_->buttons())
                b->setEnabled(true);
    }
}

void tastatoriModal::OnCompute()
{
    takeForm();
    const std::u16string refusal = model_.compute();
    if (!refusal.empty()) {
        message(refusal, platform::MB_ICONERROR);
        return;
    }
    for (const auto& line : model_.computeLines())
        notes_->addItem(toQString(line));
    notes_->setCurrentRow(notes_->count() - 1);
    const std::vector<double> r = model_.keptResiduals();
    if (r.size() >= 2) {
        const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
        residuals_->setValues(r, coordinateChart(*lo, *hi, int(r.size()), residuals_->height()));
        touches_->hide();
        residuals_->show();
    }
}

void tastatoriModal::OnSave()
{
    takeForm();
    // Neither answer saves here: Yes throws the edit away, No goes back to it. The second button
    // is the default, so Enter answers No.
    if (model_.saveNeedsCalibrationQuestion()) {
        if (platform::messageBox(this, LoadLangString(kTextProbeNotCalibrated), kCaption,
                                 platform::MB_YESNO | platform::MB_DEFBUTTON2) == platform::IDYES) {
            setEditMode(false);
            model_.abort();
            showRecord();
        }
        return;
    }
    if (model_.saveNeedsNoCalibrationQuestion() &&
        platform::messageBox(this, LoadLangString(kTextSaveWithoutCalibration), kCaption,
                             platform::MB_YESNO | platform::MB_DEFBUTTON2) != platform::IDYES)
        return;
    message(model_.save(), platform::MB_ICONERROR);
    fillCombo();
    showRecord();
    setEditMode(false);
    if (autodetect_)
        QDialog::accept();
}

void tastatoriModal::OnAbort()
{
    if (model_.touchCount() > 0 &&
        platform::messageBox(this, LoadLangString(kTextProbeNotCalibrated), kCaption,
                             platform::MB_YESNO | platform::MB_DEFBUTTON2) != platform::IDYES)
        return;
    model_.abort();
    setEditMode(false);
    showRecord();
    if (autodetect_)
        QDialog::accept();
}

void tastatoriModal::accept()
{
    if (model_.inCalibration() &&
        platform::messageBox(this, LoadLangString(kTextProbeInCalibration), kCaption,
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    takeForm();
    // Polling ends before apply(), so no tick works on the model during or after it; the main
    // dialog is refreshed last to show the applied choice.
    timer_->stop();
    model_.apply();
    if (main_)
        main_->ShowCurrentProbe();
    QDialog::accept();
}

// Escape ends the management (polling stops, the arm is reconfigured) and closes the dialog.
void tastatoriModal::reject()
{
    timer_->stop();
    model_.endManagement();
    if (main_)
        main_->ShowCurrentProbe();
    QDialog::reject();
}

// Blocks until the dialog closes and ignores its result, so callers cannot tell saving from
// cancelling.
void runProbeManagement(QWidget* parent, bool autodetect, CTorvikWIZARDDlg* main)
{
    tastatoriModal dialog(parent, autodetect, main);
    dialog.exec();
}

} // namespace torvik::wizard
