// The point and ball-bar acquisition dialog.
#include "torvik/wizard/app/acquisition_dialog.h"

#include "framework/icons/icon_set.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/torvik_settings.h"
#include "torvik/wizard/app/main_dialog.h"
#include "torvik/wizard/app/qt_text.h"
#include "torvik/wizard/app/wizard_dialogs.h"
#include "torvik/wizard/app/wizard_prompts.h"
#include "torvik/wizard/app/wizard_sounds.h"
#include "torvik/wizard/app/zone_chart.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <QCoreApplication>
#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace torvik::wizard {

namespace {

// The same store the main dialog uses for its TAB path and serial port; here it carries the bar
// length from one run of the dialog to the next.
constexpr char16_t kWizardProfile[] = u"QuendaArm WIZARD";


} // namespace

// Builds the dialog around the `acquisition_` model, which holds zones, points and ranges; the
// widgets only show it. A 100 ms timer drives Tick, which reads the arm and changes the points,
// refresh redraws charts and statistics from the model, and OnNext moves through the zones to the
// saved file. The timer starts last, when the widgets that a tick touches exist.
CAcquisizione::CAcquisizione(QWidget* parent, CTorvikWIZARDDlg* main, bool ballBar)
    : QDialog(parent), acquisition_(ballBar ? Acquisition::ballBar() : Acquisition::points()), main_(main)
{
    // A store without the key gives 0.0. The destructor writes the value back under the same name.
    acquisition_.barLength =
        platform::parseDouble(platform::toUtf8(ProfileReadString(u"REPORT", u"BarLength", u"0.0", kWizardProfile)));
    setWindowTitle(langText(ballBar ? kTextBallBarAcquisition : kTextPointAcquisition));
    auto* layout = new QGridLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("1007"));
    layout->addWidget(title_, 0, 0, 1, 3);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1019"));
    layout->addWidget(list_, 1, 0, 3, 1);
    // Chart c takes row 1 + c beside the list, while the three statistics share row 4. The object
    // names follow the index: charts 1031 to 1033, statistics 1052 to 1054.
    for (int c = 0; c < 3; ++c) {
        charts_[c] = new ZoneChart(this);
        charts_[c]->setObjectName(QString::number(1031 + c));
        layout->addWidget(charts_[c], 1 + c, 1, 1, 2);
        statistics_[c] = new QLabel(QStringLiteral(" -"), this);
        statistics_[c]->setObjectName(QString::number(1052 + c));
        layout->addWidget(statistics_[c], 4, c);
    }
    barLabel_ = new QLabel(langText(kTextBarLength), this);
    barLength_ = new QLineEdit(QString::fromStdString(platform::formatC("%f", acquisition_.barLength)), this);
    barLength_->setObjectName(QStringLiteral("1034"));
    update_ = new QPushButton(langText(kTextUpdate), this);
    update_->hide();
    // textEdited comes from typing only, so filling the field from code does not bring up the
    // button. An emptied field keeps the last length. The model has the new length at once, but
    // the chart shows it only at the next refresh, which the Update button brings forward.
    connect(barLength_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.isEmpty())
            acquisition_.barLength = platform::parseDouble(text.toStdString());
        update_->show();
    });
    connect(update_, &QPushButton::clicked, this, [this] {
        refresh();
        update_->hide();
    });
    layout->addWidget(barLabel_, 5, 0);
    layout->addWidget(barLength_, 5, 1);
    layout->addWidget(update_, 5, 2);
    limits_ = new QLabel(QCoreApplication::translate("TorvikWizard", "LIMITS"), this);
    limits_->setObjectName(QStringLiteral("1023"));
    QD_SetPicture(limits_, QD_IconName::jointLimit, QSize(24, 24));
    limits_->hide();
    layout->addWidget(limits_, 6, 0);
    auto* next = new QPushButton(langText(kTextNext), this);
    next->setObjectName(QStringLiteral("106"));
    next->setDefault(true);
    auto* cancel = new QPushButton(langText(kTextCancel), this);
    layout->addWidget(next, 6, 1);
    layout->addWidget(cancel, 6, 2);
    connect(next, &QPushButton::clicked, this, [this] { OnNext(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
    title();
    timer_->start();
}

// Writes the length however the dialog ended, cancelled or saved, with six decimals: 500.5 is
// stored as "500.500000".
CAcquisizione::~CAcquisizione()
{
    ProfileWriteString(u"REPORT", u"BarLength", platform::fromUtf8(platform::formatC("%f", acquisition_.barLength)),
                       kWizardProfile);
}

// Turns false after a communication error and while OnNext has the timer stopped.
bool CAcquisizione::polling() const
{
    return timer_->isActive();
}

// `which` must be 0 to 2, since the array is indexed without a check; " -" stands for statistics
// that are not valid.
QString CAcquisizione::statistic(int which) const
{
    return statistics_[which]->text();
}

// Has to run after each change of zone: the bar length field belongs to bar zones only and is
// hidden for the others.
void CAcquisizione::title()
{
    const std::u16string t = acquisition_.title();
    title_->setText(QString::fromUtf16(t.data(), qsizetype(t.size())));
    const bool bar = acquisition_.zone(acquisition_.currentZone()).type == kZoneBar;
    barLabel_->setVisible(bar);
    barLength_->setVisible(bar);
}

// Reads the arm once, shows it in the main dialog, then turns button presses into model changes.
// The first button adds a point and the second removes the last; both are examined in the same
// tick, the first one first.
void CAcquisizione::Tick()
{
    const AcquisitionRead read = readArmForAcquisition();
    // A failed read ends the polling for good, so that the error is listed and sounded once and
    // not ten times a second.
    if (read.result < 0) {
        timer_->stop();
        list_->addItem(QCoreApplication::translate("TorvikWizard", "_COMMUNICATION ERROR"));
        list_->setCurrentRow(list_->count() - 1);
        QApplication::beep();
        return;
    }
    if (main_)
        showArmState(main_, read.pose, read.buttons);
    limits_->setVisible(read.limitsBlocked);
    // With an axis at its limit the tick ends before the buttons are looked at, so a press neither
    // takes nor removes a point. The beep repeats with each tick until the arm leaves the limit.
    if (read.limitsBlocked) {
        QApplication::beep();
        return;
    }
    // A reference, since the previous button state must survive from tick to tick: a button held
    // over several ticks counts as one press.
    ButtonEdges& edges = acquisitionButtonEdges();
    if (edges.pressed(read.buttons, 0)) {
        // The pose is a 4x4 matrix stored row by row, so the translation of row c lies at 3 + 4 *
        // c: 3, 7 and 11.
        const double position[3] = {read.pose[3], read.pose[7], read.pose[11]};
        double temperatures[3];
        pointTemperatures(GetActiveArmRecord(), temperatures);
        switch (acquisition_.takePoint(position, temperatures, read.axes)) {
        case Acquisition::Take::Taken:
            playPointTaken();
            // The new point is the model's last one, hence the index pointCount() - 1. Rows and
            // points of the zone have to stay in step, because removal drops the last row without
            // looking at its text.
            list_->addItem(QString::fromStdString(acquisition_.listLine(acquisition_.pointCount() - 1)));
            list_->setCurrentRow(list_->count() - 1);
            refresh();
            break;
        case Acquisition::Take::ZoneFull:
            platform::messageBox(this,
                                 fromQString(QCoreApplication::translate("TorvikWizard", "_points buffer full (%1 pts)")
                                                 .arg(kZoneCapacity)),
                                 u"QuendaArm dll", platform::MB_ICONERROR);
            break;
        case Acquisition::Take::ZoneFullSilent:
            break;
        }
    }
    if (edges.pressed(read.buttons, 1)) {
        // The row goes only if the model really gave up a point. takeItem hands the item's
        // ownership to the caller, so it must be deleted here.
        if (acquisition_.removeLastPoint()) {
            playPointRemoved();
            delete list_->takeItem(list_->count() - 1);
        }
        list_->setCurrentRow(list_->count() - 1);
        refresh();
    }
}

// Charts and statistics of the current zone.
void CAcquisizione::refresh()
{
    const int zone = acquisition_.currentZone();
    const AcquisitionZone& z = acquisition_.zone(zone);
    // A bar zone has one value per point, the distance from the centre of zone 0, so only the
    // first chart is used. Its scale also takes the nominal bar length.
    if (z.type == kZoneBar) {
        std::vector<double> distances;
        for (int p = 0; p < z.count; ++p)
            distances.push_back(acquisition_.distanceFromZone0Centre(z.positions[p]));
        charts_[0]->setValues(distances, barChart(acquisition_.rangeMinimum()[0], acquisition_.rangeMaximum()[0],
                                                  acquisition_.barLength, z.count, charts_[0]->height()));
        charts_[1]->hide();
        charts_[2]->hide();
    } else {
        // Other zones get one chart per coordinate. show() is needed because a bar zone may have
        // hidden charts 1 and 2 before.
        for (int c = 0; c < 3; ++c) {
            std::vector<double> values;
            for (int p = 0; p < z.count; ++p)
                values.push_back(z.positions[p][c]);
            charts_[c]->show();
            charts_[c]->setValues(values, coordinateChart(acquisition_.rangeMinimum()[size_t(c)],
                                                          acquisition_.rangeMaximum()[size_t(c)], z.count,
                                                          charts_[c]->height()));
        }
    }
    const DistanceStatistics s = acquisition_.statistics();
    // This order is the one that statistic() promises its callers: maximum, mean, sigma.
    const double values[3] = {s.maximum, s.mean, s.sigma};
    for (int i = 0; i < 3; ++i)
        statistics_[i]->setText(s.valid ? QString::fromStdString(platform::formatC("%.3f", values[i]))
                                        : QStringLiteral(" -"));
}

// The model decides what Next means: refuse an empty zone, go on to the next zone, or save after
// the last one. Only the save case leaves the switch and runs the code below it.
void CAcquisizione::OnNext()
{
    switch (acquisition_.next()) {
    case Acquisition::Next::NoPoints:
        // Polling pauses while the box is open, so no point is taken behind it, and resumes
        // because the same zone continues.
        timer_->stop();
        platform::messageBox(this, LoadLangString(kTextPointsNotAcquired), LoadLangString(kTextAcquisition),
                             platform::MB_ICONERROR);
        timer_->start();
        return;
    case Acquisition::Next::NextZone:
        // The list shows the current zone only; the points of the finished zone stay in the model
        // for the report.
        list_->clear();
        title();
        refresh();
        return;
    case Acquisition::Next::Save:
        break;
    }
    // The set of points has to stay as it is while the file is named and written.
    timer_->stop();
    const std::string name = acquisition_.proposedFileName(GetFactoryArmRecord().name,
                                                           QDate::currentDate().toString(Qt::ISODate).toStdString(),
                                                           GetArmStatus()->vantorModel != 0);
    const auto path = wizardPrompts().saveFile(this, QString(), QString::fromStdString(name),
                                               QCoreApplication::translate("TorvikWizard", "Rep Files (*.rep)"), QStringLiteral("rep"));
    if (!path) {
        acquisition_.backToLastZone();
        return;
    }
    ReportParameters parameters;
    parameters.languageCode = ProfileReadInt(u"Language", u"Code", 0, kArmStore);
    if (acquisition_.save(path->toStdString(), parameters) == kRepWritten) {
        accept();
        return;
    }
    platform::messageBox(this, fromQString(QCoreApplication::translate("TorvikWizard", "Error on saving REP file")), u"", platform::MB_OK);
    acquisition_.backToLastZone();
}

// Cancel, Escape and closing the window all come through here. With points in the current count
// the user must confirm, and No is the default button; any answer but Yes leaves the dialog and
// its polling as they were.
void CAcquisizione::reject()
{
    if (acquisition_.pointCount() > 0 &&
        platform::messageBox(this, LoadLangString(kTextProbeInCalibration), u"",
                             platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
            platform::IDYES)
        return;
    timer_->stop();
    QDialog::reject();
}

// A parent of another type makes the cast null, and the dialog then runs without the live display.
// exec() returns only when the dialog ends, so `main` outlives it. The main dialog calls this with
// its own polling stopped, which leaves one timer reading the arm.
void runAcquisitionDialog(QWidget* parent, bool ballBar)
{
    auto* main = dynamic_cast<CTorvikWIZARDDlg*>(parent);
    CAcquisizione dialog(parent, main, ballBar);
    dialog.exec();
}

} // namespace torvik::wizard
