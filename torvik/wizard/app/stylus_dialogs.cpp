// The stylus dialogs: the manual stylus length and the four-step stylus calibration wizard.
#include "framework/icons/icon_set.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/tab_loader.h"
#include "torvik/wizard/app/qt_text.h"
#include "torvik/wizard/app/wizard_dialogs.h"
#include "torvik/wizard/app/wizard_prompts.h"
#include "torvik/wizard/model/stylus_length.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <QCoreApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWizard>
#include <QWizardPage>

namespace torvik::wizard {

namespace {

// Changes the stylus data of a TAB and saves it under a new file name, either from a typed length
// or by a guided measurement. In the wizard the pages share one StylusWizard model: a plane is
// touched with the first stylus, the rest counts are read if that page is present, then the plane
// is touched with the new stylus. The second plane page asks for the target path and leaves it in
// the sheet's "newPath" property, from which the confirmation page shows it and passes it to the
// model's finish(). The measuring pages poll the arm from timers, and a failed read rejects the
// whole wizard.
void tabError(QWidget* owner)
{
    platform::messageBox(owner, fromQString(QCoreApplication::translate("TorvikWizard", "Errore in Salva TAB")), u"QuendaArm WIZARD", platform::MB_OK);
}

// A plane touched with button 1: the pose's Z is kept, Next is enabled.
// The page's picture in frame 1104: the stylus on the reference plane, or the arm at its rest position.
QLabel* stylusPicture(QWidget* page, QD_IconName picture)
{
    auto* frame = new QLabel(page);
    frame->setObjectName(QStringLiteral("1104"));
    frame->setFrameShape(QFrame::Box);
    frame->setPixmap(QD_Picture(picture, QSize(123, 185)));
    frame->setFixedSize(125, 187); // the picture inside the frame's one-pixel edge
    return frame;
}

// Serves both plane steps. The height pointer selects which model field receives the reading, and
// the first-stylus flag selects what Next does: hand over the stylus shape and radius, or also ask
// for a file and let the model check the new stylus.
class PlanePage : public QWizardPage {
public:
    PlanePage(int titleId, double* height, bool firstStylus, StylusWizard& model, QWizard* sheet)
        : height_(height), first_(firstStylus), model_(model), sheet_(sheet)
    {
        setTitle(langText(titleId));
        auto* layout = new QGridLayout(this);
        for (int c = 0; c < 3; ++c) {
            position_[c] = new QLabel(this);
            position_[c]->setObjectName(QString::number(1000 + c));
            layout->addWidget(position_[c], 0, c);
        }
        measured_ = new QLabel(this);
        measured_->setObjectName(QStringLiteral("1100"));
        layout->addWidget(measured_, 1, 0, 1, 3);
        choice_ = new QButtonGroup(this);
        const char* names[2] = {"Conic", "Sphere"};
        for (int c = 0; c < 2; ++c) {
            auto* radio = new QRadioButton(QString::fromLatin1(names[c]), this);
            radio->setObjectName(QString::number(1101 + c));
            // The button ids are the array positions, 0 for Conic and 1 for Sphere, and
            // checkedId() passes them to the model. Reordering the names would change what the
            // model is told.
            choice_->addButton(radio, c);
            layout->addWidget(radio, 2, c);
        }
        // Only the first stylus gets a preselected shape. For the new one checkedId() stays -1
        // until the user picks, which validatePage refuses.
        if (first_)
            choice_->button(StylusWizard::kSphere)->setChecked(true);
        radius_ = new QDoubleSpinBox(this);
        radius_->setObjectName(QStringLiteral("1103"));
        radius_->setValue(2.0);
        layout->addWidget(radius_, 3, 0);
        // The picture spans five rows beside the controls. The stretch on the otherwise empty row
        // 4 takes up the spare height, so the controls stay together at the top.
        layout->addWidget(stylusPicture(this, QD_IconName::stylusPlane), 0, 3, 5, 1);
        layout->setRowStretch(4, 1);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    }
    void initializePage() override
    {
        *height_ = kNoPlaneHeight;
        // A fresh start of the page drops the earlier reading along with this flag, so Next stays
        // disabled until the plane is touched again.
        touched_ = false;
        timer_.start(100);
    }
    void cleanupPage() override { timer_.stop(); }
    // QWizard enables Next from this answer and asks again when completeChanged() is emitted, so
    // tick() must set the flag before it emits.
    bool isComplete() const override { return touched_; }
    bool validatePage() override
    {
        // Polling stops first, so that a button press cannot change the height while a message or
        // the file dialog is open. Each refusal below restarts it and returns false, which keeps
        // the page usable for another touch.
        timer_.stop();
        if (first_) {
            model_.acceptFirstStylus(choice_->checkedId(), radius_->value());
            return true;
        }
        if (choice_->checkedId() < 0) {
            platform::messageBox(this, LoadLangString(kTextSelectStylus), u"", platform::MB_OK);
            timer_.start(100);
            return false;
        }
        const auto path = wizardPrompts().saveFile(this, QString(), QString(), QCoreApplication::translate("TorvikWizard", "Tab Files (*.tab)"),
                                                   QStringLiteral("tab"));
        if (!path) {
            timer_.start(100);
            return false;
        }
        // An empty text means the model accepted the stylus; anything else is the message to show.
        // The path is published only after that, so the confirmation page does not get a refused
        // one.
        const std::u16string refusal = model_.acceptNewStylus(choice_->checkedId(), radius_->value(), fromQString(*path));
        if (!refusal.empty()) {
            platform::messageBox(this, refusal, u"", platform::MB_OK);
            timer_.start(100);
            return false;
        }
        sheet_->setProperty("newPath", *path);
        return true;
    }

private:
    // One poll: shows the position and, while button 1 is reported, takes the height. A failed
    // read stops the timer before rejecting the sheet, so the failure is handled once.
    void tick()
    {
        double pose[16];
        int buttons = 0;
        if (LeggeQuota(pose, &buttons) < 0) {
            timer_.stop();
            sheet_->setProperty("result", -1);
            sheet_->reject();
            return;
        }
        // The pose is a 4x4 matrix stored row by row, with the position in the last column: c = 0,
        // 1, 2 reads elements 3, 7 and 11. Element 11 is the Z kept as the plane height.
        for (int c = 0; c < 3; ++c)
            position_[c]->setText(QString::fromStdString(platform::formatC("%.2f", pose[3 + 4 * c])));
        if (buttons & kEventButton1) {
            *height_ = pose[11];
            // The label is rounded to two decimals while the model keeps the full value. Each poll
            // with the button bit set overwrites both, so the last such reading counts.
            measured_->setText(QString::fromStdString(platform::formatC("%.2f", pose[11])));
            touched_ = true;
            emit completeChanged();
        }
    }

    double* height_;
    bool first_;
    StylusWizard& model_;
    QWizard* sheet_;
    QLabel* position_[3];
    QLabel* measured_;
    QButtonGroup* choice_;
    QDoubleSpinBox* radius_;
    QTimer timer_;
    bool touched_ = false;
};

// The rest position: the six raw counts read at Next.
class RestPage : public QWizardPage {
public:
    RestPage(StylusWizard& model, QWizard* sheet) : model_(model), sheet_(sheet)
    {
        setTitle(langText(kTextRestRecalibration));
        auto* layout = new QGridLayout(this);
        for (int i = 0; i < 6; ++i) {
            offsets_[i] = new QLabel(this);
            counts_[i] = new QLabel(this);
            counts_[i]->setObjectName(QString::number(1251 + i));
            layout->addWidget(offsets_[i], 0, i);
            layout->addWidget(counts_[i], 1, i);
        }
        layout->addWidget(stylusPicture(this, QD_IconName::stylusRest), 0, 6, 3, 1);
        layout->setRowStretch(2, 1);
        connect(&timer_, &QTimer::timeout, this, [this] { read(); });
    }
    void initializePage() override
    {
        // The upper row shows the zero offsets of the active record, read once on entry, above the
        // live counts for comparison.
        for (int i = 0; i < 6; ++i)
            offsets_[i]->setText(QString::number(GetActiveArmRecord().zeroOffsets[size_t(i)]));
        timer_.start(100);
    }
    void cleanupPage() override { timer_.stop(); }
    bool validatePage() override
    {
        // One more read after the timer stops makes the stored counts those of the moment Next is
        // pressed. If it fails, the page refuses to advance and the sheet is already rejected.
        timer_.stop();
        return read();
    }

private:
    // Shared by the timer and by Next. The frame has to be read first, as a failure there leaves
    // the model's counts unchanged.
    bool read()
    {
        if (ReadArmFrame() < 0) {
            timer_.stop();
            sheet_->setProperty("result", -1);
            sheet_->reject();
            return false;
        }
        // The buffer has room for eight axes, but only the first six counts are shown and stored.
        int counts[8] = {};
        GetEncoderCounts(counts);
        for (int i = 0; i < 6; ++i) {
            model_.restCounts[size_t(i)] = counts[i];
            counts_[i]->setText(QString::number(counts[i]));
        }
        return true;
    }
    StylusWizard& model_;
    QWizard* sheet_;
    QLabel* offsets_[6];
    QLabel* counts_[6];
    QTimer timer_;
};

// The last step, and the only page that calls the model's finish(), so cancelling before it skips
// that call.
class ConfirmationPage : public QWizardPage {
public:
    ConfirmationPage(StylusWizard& model, QWizard* sheet) : model_(model), sheet_(sheet)
    {
        setTitle(langText(kTextConfirmation));
        auto* layout = new QGridLayout(this);
        layout->addWidget(new QLabel(langText(kTextOriginalFile), this), 0, 0);
        layout->addWidget(new QLabel(langText(kTextModifiedFile), this), 1, 0);
        original_ = new QLabel(this);
        original_->setObjectName(QStringLiteral("1120"));
        modified_ = new QLabel(this);
        modified_->setObjectName(QStringLiteral("1121"));
        layout->addWidget(original_, 0, 1);
        layout->addWidget(modified_, 1, 1);
    }
    void initializePage() override
    {
        // Filled on entry and not in the constructor, because the pages are built before the user
        // has chosen the new path.
        original_->setText(toQString(GetTabFilePath()));
        modified_->setText(sheet_->property("newPath").toString());
    }
    bool validatePage() override
    {
        // Any answer but written brings up the error message. The page returns true either way, so
        // the wizard closes after the user has seen it.
        if (model_.finish(fromQString(sheet_->property("newPath").toString())) != kStylusWritten)
            tabError(this);
        return true;
    }

private:
    StylusWizard& model_;
    QWizard* sheet_;
    QLabel* original_;
    QLabel* modified_;
};

} // namespace

// Answers true only once the TAB has been written, and writtenPath is assigned only then. On a
// cancel it keeps the caller's value.
bool runStylusLength(QWidget* parent, std::u16string& writtenPath)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(langText(2240));
    auto* layout = new QGridLayout(&dialog);
    auto* sizes = new QButtonGroup(&dialog);
    for (int s = 0; s < 2; ++s) {
        auto* radio = new QRadioButton(langText(2242 + s), &dialog); // "M4 stylus", "M8 stylus"
        radio->setObjectName(QString::number(1045 + s));
        sizes->addButton(radio, s);
        layout->addWidget(radio, 0, s);
    }
    sizes->button(0)->setChecked(true);
    // Bitmap 151 or 152: the chosen stylus with its length L.
    auto* picture = new QLabel(&dialog);
    picture->setObjectName(QStringLiteral("stylus"));
    const auto showStylus = [picture](int size) {
        picture->setPixmap(QD_Picture(size == 0 ? QD_IconName::stylusM4 : QD_IconName::stylusM8, QSize(350, 150)));
    };
    // The first button was checked before the signal was connected, so the matching picture has to
    // be set by hand.
    showStylus(0);
    QObject::connect(sizes, &QButtonGroup::idToggled, picture, [showStylus](int size, bool on) {
        // Changing the choice emits the signal twice, once for the button going off and once for
        // the one going on; only the latter sets the picture.
        if (on)
            showStylus(size);
    });
    layout->addWidget(picture, 3, 0, 1, 2);
    layout->addWidget(new QLabel(langText(2244), &dialog), 1, 0);
    auto* length = new QDoubleSpinBox(&dialog);
    length->setObjectName(QStringLiteral("1043"));
    length->setRange(0, 1000);
    length->setDecimals(3);
    layout->addWidget(length, 1, 1);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(langText(2241), QDialogButtonBox::AcceptRole);
    buttons->addButton(langText(kTextCancel), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons, 2, 0, 1, 2);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Accept does not close the dialog by itself. A cancelled file choice, the same-file answer or
    // a failed write returns early, leaving the size and length in place for another try.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const auto path = wizardPrompts().saveFile(&dialog, QString(), QString(), QCoreApplication::translate("TorvikWizard", "Tab Files (*.tab)"),
                                                   QStringLiteral("tab"));
        if (!path)
            return;
        const int r = writeTabWithProbeLengthChange(fromQString(*path), manualStylusDelta(sizes->checkedId(), length->value()));
        if (r == kStylusSameFile) {
            platform::messageBox(&dialog, LoadLangString(kTextSameTabName), u"", platform::MB_ICONERROR);
            return;
        }
        if (r != kStylusWritten) {
            tabError(&dialog);
            return;
        }
        writtenPath = fromQString(*path);
        dialog.accept();
    });
    return dialog.exec() == QDialog::Accepted;
}

void runStylusWizard(QWidget* parent, const QString& title)
{
    // The model is declared before the sheet so that it is destroyed after it: the sheet owns the
    // pages, and they hold references and pointers into the model.
    StylusWizard model;
    QWizard sheet(parent);
    sheet.setWindowTitle(title);
    sheet.setProperty("result", 0);
    sheet.addPage(new PlanePage(kTextReferencePlane, &model.planeHeight1, true, model, &sheet));
    // Pages are visited in the order they are added, so the rest page, when the model has one,
    // must be inserted between the two plane pages.
    if (StylusWizard::hasRestPage())
        sheet.addPage(new RestPage(model, &sheet));
    sheet.addPage(new PlanePage(kTextNewStylusLength, &model.planeHeight2, false, model, &sheet));
    sheet.addPage(new ConfirmationPage(model, &sheet));
    sheet.exec();
}

} // namespace torvik::wizard
