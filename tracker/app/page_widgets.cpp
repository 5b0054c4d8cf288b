// The About, arm, tracker and transform pages as widgets, their commands forwarded to the pages' logic.
#include "tracker/app/page_widgets.h"

#include "tracker/api_tracker_dlg.h"
#include "tracker/arm_dlg.h"
#include "tracker/compute_dlg.h"
#include "tracker/main_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QString text(const std::u16string& t) { return QString::fromStdU16String(t); }

// Names a widget with its decimal id, so findChild can locate it, and returns the same pointer
// with its own type so that creation and naming fit in one expression.
template <typename W>
W* withId(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// Room for the widest coordinate a cell shows ("%.9f" of a point tens of metres away, in mm).
constexpr const char* kWidestCoordinate = "-80000.000000000";

// The width comes from the edit's own font, so the widest coordinate fits at any font size; the 12
// extra pixels leave room around the text.
QLineEdit* cell(QWidget* parent, int id)
{
    auto* edit = withId(new QLineEdit(parent), id);
    edit->setReadOnly(true);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString::fromLatin1(kWidestCoordinate)) + 12);
    return edit;
}

// Ends with a semicolon so that callers can append a further property, as the refresh methods do
// with the font weight.
QString colourCss(const trackmate::Rgb& c) { return QString("color: rgb(%1,%2,%3);").arg(c.r).arg(c.g).arg(c.b); }

// A table of rows by four columns: `ids[row]` is the id of the first column's edit.
template <size_t N>
QGroupBox* table(QWidget* parent, const QString& title, const QStringList& columns, const QStringList& rows,
                 const std::vector<int>& firstIds, std::array<QLineEdit*, N>& cells)
{
    // Expects one first id per row and room for four cells per row. Ids and cells both run along
    // the row: row 1, column 2 with first id 1243 gets id 1245 and cells[6], the order in which
    // the page's logic fills its texts.
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    for (int c = 0; c < columns.size(); ++c)
        grid->addWidget(new QLabel(columns[c], group), 0, c + 1);
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(new QLabel(rows[r], group), r + 1, 0);
        for (int c = 0; c < 4; ++c) {
            QLineEdit* e = cell(group, firstIds[size_t(r)] + c);
            cells[size_t(4 * r + c)] = e;
            grid->addWidget(e, r + 1, c + 1);
        }
    }
    return group;
}

} // namespace

// The page is fixed text, so it needs no logic object and has no refresh.
AboutPageWidget::AboutPageWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* description = new QGroupBox(QCoreApplication::translate("Trackmate", "Description"), this);
    auto* d = new QLabel(QCoreApplication::translate("Trackmate", CMainDlg::kDescription), description);
    d->setWordWrap(true);
    (new QVBoxLayout(description))->addWidget(d);
    auto* instructions = new QGroupBox(QCoreApplication::translate("Trackmate", "Instructions"), this);
    auto* i = new QLabel(QCoreApplication::translate("Trackmate", CMainDlg::kInstructions), instructions);
    i->setWordWrap(true);
    (new QVBoxLayout(instructions))->addWidget(i);
    layout->addWidget(description);
    layout->addWidget(instructions);
    // The stretch takes the spare height, so the two groups stay at the top at their natural size.
    layout->addStretch();
}

// Builds the widgets first and connects them at the end. The page pointer is kept but not owned,
// so the logic has to outlive the widget. The controls' state isn't copied here; that is left to
// refresh.
ArmPageWidget::ArmPageWidget(CArmDlg* page, QWidget* parent) : QWidget(parent), m_Page(page)
{
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    m_Connect = withId(new QPushButton(QCoreApplication::translate("Trackmate", "Connect Arm"), this), 1222);
    m_Probes = withId(new QPushButton(QCoreApplication::translate("Trackmate", "Probes"), this), 1223);
    m_Properties = withId(new QPushButton(QCoreApplication::translate("Trackmate", "Arm Properties"), this), 1224);
    buttons->addWidget(m_Connect);
    buttons->addWidget(m_Probes);
    buttons->addWidget(m_Properties);
    layout->addLayout(buttons);
    m_Status = withId(new QLineEdit(this), 1225);
    m_Status->setReadOnly(true);
    layout->addWidget(m_Status);
    auto* choice = new QHBoxLayout;
    for (int k = 0; k < 4; ++k) {
        // The four buttons share a parent, which makes them exclusive in Qt without a button
        // group. The index k is captured by value, since the loop variable is gone when a click
        // arrives.
        m_Reflectors[size_t(k)] = withId(new QRadioButton(QString("SMR A%1").arg(k + 1), this), 1226 + k);
        choice->addWidget(m_Reflectors[size_t(k)]);
        connect(m_Reflectors[size_t(k)], &QRadioButton::clicked, this, [this, k] { m_Page->OnSelectReflector(k); });
    }
    auto* clearCurrent =
        withId(new QPushButton(QCoreApplication::translate("Trackmate", "Clear current SMR"), this), 1230);
    auto* clearAll = withId(new QPushButton(QCoreApplication::translate("Trackmate", "Clear all SMRs"), this), 1231);
    choice->addWidget(clearCurrent);
    choice->addWidget(clearAll);
    layout->addLayout(choice);

    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    const QStringList rows = {"X:", "Y:", "Z:", QCoreApplication::translate("Trackmate", "Diameter:"),
                              QCoreApplication::translate("Trackmate", "Std. dev.:")};
    // First ids are 4 apart because a row has four columns: the second diameter cell is 1251 + 1 =
    // 1252. The tracker page uses some of the same numbers, so a search by name has to start from
    // the page's widget.
    const int firstIds[] = {1239, 1243, 1247, 1251, 1255};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(QString("SMR A%1").arg(c + 1), group), 0, c + 1);
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(new QLabel(rows[r], group), r + 1, 0);
        for (int c = 0; c < 4; ++c) {
            // The first four rows are edits and fill m_Cells from 0 to 15. The deviations are
            // labels in an array of their own, because refresh also sets their colour and weight.
            if (r < 4) {
                m_Cells[size_t(4 * r + c)] = cell(group, firstIds[r] + c);
                grid->addWidget(m_Cells[size_t(4 * r + c)], r + 1, c + 1);
            } else {
                m_Deviations[size_t(c)] = withId(new QLabel(group), firstIds[r] + c);
                grid->addWidget(m_Deviations[size_t(c)], r + 1, c + 1);
            }
        }
    }
    layout->addWidget(group);
    auto* instructions = new QGroupBox(QCoreApplication::translate("Trackmate", "Instructions"), this);
    auto* steps = new QLabel(
        QCoreApplication::translate(
            "Trackmate",
            "Probe each of the four SMRs, in any order, with at least four points using the main arm button.\n"
            "Switch to the next SMR with the auxiliary arm button.\n"
            "When the measured diameter is wrong or the standard deviation too high, switch back to that SMR, clear "
            "it and measure it again.\n"
            "When all four SMRs are probed, continue on the \"API-Tracker\" or \"Transform\" page."),
        instructions);
    steps->setWordWrap(true);
    (new QVBoxLayout(instructions))->addWidget(steps);
    layout->addWidget(instructions);
    layout->addStretch();

    // Passing this as the context ends the connections when the widget is destroyed, so no click
    // can reach a lambda whose widget is gone.
    connect(m_Connect, &QPushButton::clicked, this, [this] { m_Page->OnConnect(); });
    connect(m_Probes, &QPushButton::clicked, this, [this] { m_Page->OnProbes(); });
    connect(m_Properties, &QPushButton::clicked, this, [this] { m_Page->OnArmProperties(); });
    connect(clearCurrent, &QPushButton::clicked, this, [this] { m_Page->OnClearCurrent(); });
    connect(clearAll, &QPushButton::clicked, this, [this] { m_Page->OnClearAll(); });
}

// Copies state in one direction, from the logic's controls to the widgets, and can be called at
// any time after construction.
void ArmPageWidget::refresh()
{
    const ArmPageControls& c = m_Page->Controls();
    m_Connect->setText(text(c.connectText));
    m_Connect->setEnabled(c.connectEnabled);
    m_Probes->setEnabled(c.probesEnabled);
    m_Properties->setEnabled(c.propertiesEnabled);
    m_Status->setText(text(c.status));
    // The selection has to be from 0 to 3, as it indexes the buttons directly. Checking one
    // unchecks the others and doesn't emit clicked, so OnSelectReflector isn't called back from
    // here.
    m_Reflectors[size_t(c.selected)]->setChecked(true);
    for (size_t i = 0; i < m_Cells.size(); ++i)
        m_Cells[i]->setText(text(c.cells[i]));
    for (size_t k = 0; k < 4; ++k) {
        const DeviationCell& d = c.deviations[k];
        m_Deviations[k]->setText(text(d.text));
        // A new style sheet replaces the old one whole, so colour and weight are both given each
        // time; the explicit normal weight undoes an earlier bold.
        m_Deviations[k]->setStyleSheet(colourCss(d.colour) + (d.bold ? "font-weight: bold;" : "font-weight: normal;"));
    }
}

TrackerPageWidget::TrackerPageWidget(CApiTrackerDlg* page, QWidget* parent) : QWidget(parent), m_Page(page)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_Model = withId(new QComboBox(this), 2000);
    // The item's index is passed on as the model and modelChoice comes back as the index, so the
    // order here has to match the model constants.
    m_Model->addItems({"RADIAN", "OMNITRAC2"});
    m_Address = withId(new QLineEdit(this), 1233);
    // Matches 0 to 255 without leading zeros: 255 passes through the first alternative, 249
    // through the second, 7 through the last, while 256 and 007 are refused.
    const QString octet = "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])";
    // A validator still lets unfinished text such as "192.168." stand in the field, which is why
    // the connect handler checks the input again.
    m_Address->setValidator(new QRegularExpressionValidator(
        QRegularExpression("^" + octet + "\\." + octet + "\\." + octet + "\\." + octet + "$"), m_Address));
    m_Connect = withId(new QPushButton(QCoreApplication::translate("Trackmate", "Connect Tracker"), this), 2001);
    m_Count = withId(new QComboBox(this), 1252);
    // Index 0 is kThree and index 1 is kFour; the logic and refresh use the index unchanged.
    m_Count->addItems({"THREE", "FOUR"});
    top->addWidget(m_Model);
    top->addWidget(m_Address);
    top->addWidget(m_Connect);
    top->addWidget(m_Count);
    layout->addLayout(top);
    auto* commands = new QHBoxLayout;
    m_OpenCamera = withId(new QPushButton(QCoreApplication::translate("Trackmate", "Open Camera"), this), 2002);
    m_Measure = withId(new QPushButton(QCoreApplication::translate("Trackmate", "Measure next SMR"), this), 2004);
    m_ClearAll = withId(new QPushButton(QCoreApplication::translate("Trackmate", "Clear all"), this), 2003);
    commands->addWidget(m_OpenCamera);
    commands->addWidget(m_Measure);
    commands->addWidget(m_ClearAll);
    layout->addLayout(commands);
    QGroupBox* group = table(this, QString(), {"SMR T1", "SMR T2", "SMR T3", "SMR T4"}, {"X:", "Y:", "Z:"},
                             {1239, 1243, 1247}, m_Cells);
    // The casts rely on how table() builds its group: a grid layout, with the heading of column c
    // at row 0, column c + 1, so that (0, 4) holds the label of the fourth reflector. A change of
    // layout there has to be followed here.
    m_FourthLabel = static_cast<QLabel*>(static_cast<QGridLayout*>(group->layout())->itemAtPosition(0, 4)->widget());
    m_FourthLabel->setObjectName("1253");
    layout->addWidget(group);

    auto* instructions = new QGroupBox(QCoreApplication::translate("Trackmate", "Instructions"), this);
    auto* steps = new QVBoxLayout(instructions);
    // The macro just marks the strings for the translation tools and leaves them in the source
    // language; the translation happens in the loop below. Without the mark, the tools would not
    // find texts that are passed through a variable.
    const char* radian[] = {
        QT_TRANSLATE_NOOP("Trackmate",
                          "1. Choose the model, with an SMR in the tracker's home, and press \"Connect Tracker\"."),
        QT_TRANSLATE_NOOP("Trackmate",
                          "2. Wait for the tracker to aim at its home, press \"Open Camera\", then \"Start Video\"."),
        QT_TRANSLATE_NOOP("Trackmate", "3. Set the \"Jog Step\"."),
        QT_TRANSLATE_NOOP("Trackmate", "4. Jog the camera until all SMRs are visible."),
        QT_TRANSLATE_NOOP("Trackmate", "5. Check \"Enable IVision\", then \"Multiple SMR\", and press \"Start\"."),
        QT_TRANSLATE_NOOP("Trackmate", "6. Wait for the collection to end and close the Camera window."),
        QT_TRANSLATE_NOOP("Trackmate", "7. Press \"Disconnect Tracker\" and switch to the \"Transform\" page."),
        QT_TRANSLATE_NOOP("Trackmate", "If something went wrong, press \"Disconnect Tracker\" and start again.")};
    const char* omniTrac2[] = {
        QT_TRANSLATE_NOOP("Trackmate",
                          "1. Choose the model, with an SMR in the tracker's home, and press \"Connect Tracker\"."),
        QT_TRANSLATE_NOOP("Trackmate", "2. Wait for the tracker to aim at its home, then choose the number of SMRs."),
        QT_TRANSLATE_NOOP("Trackmate", "3. Make the tracker follow an SMR and put it on the arm's SMR support."),
        QT_TRANSLATE_NOOP("Trackmate",
                          "4. Press \"Measure next SMR\" and wait for the tracker's green light to stop flashing."),
        QT_TRANSLATE_NOOP("Trackmate", "5. Repeat until all fields are filled."),
        QT_TRANSLATE_NOOP("Trackmate", "6. Press \"Disconnect Tracker\"."),
        QT_TRANSLATE_NOOP("Trackmate", "7. Switch to the \"Transform\" page.")};
    // The eight texts get ids 2005 to 2012. The second set starts at 2020 and ends at 2026, so up
    // to seven more can be added here before the two meet.
    int id = 2005;
    for (const char* t : radian) {
        m_RadianTexts.push_back(withId(new QLabel(QCoreApplication::translate("Trackmate", t), instructions), id++));
        steps->addWidget(m_RadianTexts.back());
    }
    id = 2020;
    for (const char* t : omniTrac2) {
        m_OmniTrac2Texts.push_back(withId(new QLabel(QCoreApplication::translate("Trackmate", t), instructions), id++));
        steps->addWidget(m_OmniTrac2Texts.back());
    }
    layout->addWidget(instructions);
    layout->addStretch();

    // activated is emitted for a user's choice and not for setCurrentIndex, so refresh can set the
    // combo without starting another model or count change. textEdited does the same for the
    // address.
    connect(m_Model, &QComboBox::activated, this, [this](int i) { m_Page->OnModelChange(i); });
    connect(m_Count, &QComboBox::activated, this, [this](int i) { m_Page->OnCountChange(i); });
    connect(m_Address, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_Page->SetAddress(t.toStdU16String()); });
    connect(m_Connect, &QPushButton::clicked, this, [this] {
        // The address is checked just for a new connection. While one is under way the press means
        // disconnect, which has to work even if the field has been left half edited.
        if (!m_Page->HasWorker() && !m_Address->hasAcceptableInput())
            return; // only a dotted IPv4 address goes to the tracker
        m_Page->OnConnect();
    });
    connect(m_OpenCamera, &QPushButton::clicked, this, [this] { m_Page->OnOpenCamera(); });
    connect(m_Measure, &QPushButton::clicked, this, [this] { m_Page->OnMeasureNextSMR(); });
    connect(m_ClearAll, &QPushButton::clicked, this, [this] { m_Page->OnClearAll(); });
}

void TrackerPageWidget::refresh()
{
    const TrackerPageControls& c = m_Page->Controls();
    m_Model->setCurrentIndex(c.modelChoice);
    m_Model->setEnabled(c.modelComboEnabled);
    // Setting the text moves the cursor to the end, so it is skipped when nothing differs. While
    // the user types, SetAddress has already stored the same text and the cursor stays where it
    // is.
    if (m_Address->text() != text(c.address))
        m_Address->setText(text(c.address));
    m_Connect->setText(text(c.connectText));
    m_Connect->setEnabled(c.connectEnabled);
    m_Count->setCurrentIndex(c.countChoice);
    m_OpenCamera->setVisible(c.openCameraShown);
    m_OpenCamera->setEnabled(c.openCameraEnabled);
    m_Measure->setEnabled(c.measureEnabled);
    m_ClearAll->setEnabled(c.clearAllEnabled);
    m_FourthLabel->setVisible(c.fourthColumnShown);
    for (size_t i = 0; i < m_Cells.size(); ++i) {
        m_Cells[i]->setText(text(c.cells[i]));
        // The remainder 3 picks cells 3, 7 and 11, the X, Y and Z of the fourth reflector. They
        // are hidden along with their heading but still receive their text, so they are current
        // when shown again.
        if (i % 4 == 3)
            m_Cells[i]->setVisible(c.fourthColumnShown);
    }
    // Both sets of instructions are built once in the constructor, and a change of model just
    // switches which one is visible.
    for (QLabel* l : m_RadianTexts)
        l->setVisible(c.radianTextsShown);
    for (QLabel* l : m_OmniTrac2Texts)
        l->setVisible(c.omniTrac2TextsShown);
}

TransformPageWidget::TransformPageWidget(CComputeDlg* page, QWidget* parent) : QWidget(parent), m_Page(page)
{
    auto* layout = new QVBoxLayout(this);
    const QStringList columns = {"X", "Y", "Z"};
    // The tables list one reflector per row: edit ids run by coordinate, then by reflector.
    auto points = [&](const QString& title, const QString& prefix, int firstId, std::array<QLineEdit*, 12>& cells) {
        auto* group = new QGroupBox(title, this);
        auto* grid = new QGridLayout(group);
        for (int c = 0; c < 3; ++c)
            grid->addWidget(new QLabel(columns[c], group), 0, c + 1);
        for (int k = 0; k < 4; ++k) {
            grid->addWidget(new QLabel(QString("SMR %1%2:").arg(prefix).arg(k + 1), group), k + 1, 0);
            for (int c = 0; c < 3; ++c) {
                // The screen has a row per reflector, but ids and cells keep the order of the
                // other pages, coordinate first. Reflector 3 (k = 2) with Y (c = 1) gets id 1301 +
                // 4 + 2 = 1307 and cell 6, shown in grid row 3, column 2.
                QLineEdit* e = cell(group, firstId + 4 * c + k);
                cells[size_t(4 * c + k)] = e;
                grid->addWidget(e, k + 1, c + 1);
            }
        }
        layout->addWidget(group);
    };
    // The three tables take adjoining id ranges: 1301 to 1312 here, 1313 to 1324 for the tracker
    // and 1325 to 1340 for the matrix. None can grow without moving the next.
    points(QCoreApplication::translate("Trackmate", "Probed SMR locations in coordinate system of the ARM"), "A", 1301,
           m_Arm);
    points(QCoreApplication::translate("Trackmate", "Detected SMR locations in the coordinate system of the TRACKER"),
           "T", 1313, m_Tracker);
    auto* group = new QGroupBox(
        QCoreApplication::translate("Trackmate", "Computed transform from Arm to Tracker coordinate system"), this);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < 16; ++i) {
        m_Transform[size_t(i)] = cell(group, 1325 + i);
        // Element 13 goes to row 1, column 3, because 13 % 4 is 1 and 13 / 4 is 3. Elements 12 to
        // 15 thus form the last column.
        grid->addWidget(m_Transform[size_t(i)], i % 4, i / 4); // column-major: the matrix as it reads
    }
    layout->addWidget(group);
    m_Result = withId(new QLabel(this), 1251);
    m_Result->setWordWrap(true);
    layout->addWidget(m_Result);
    auto* activation = new QGroupBox(QCoreApplication::translate("Trackmate", "Activation"), this);
    auto* row = new QHBoxLayout(activation);
    m_Enable = withId(new QCheckBox(QCoreApplication::translate("Trackmate", "Enable\nTransform"), activation), 1238);
    m_Save = withId(new QPushButton(QCoreApplication::translate("Trackmate", "Save / Apply"), activation), 1237);
    // In a dialog, the Enter key presses the default button.
    m_Save->setDefault(true);
    row->addWidget(m_Enable);
    auto* explanation = new QLabel(QCoreApplication::translate(
                                       "Trackmate", "Enabling the computed transform, will perform all subsequent "
                                                    "measurements with a Quenda arm (in Meshara or a Quenda plug-in) "
                                                    "in the coordinate system of the tracker instead of the arm."),
                                   activation);
    // Wrapped: on one line it alone would make the window as wide as the screen.
    explanation->setWordWrap(true);
    // The stretch factor gives the explanation the spare width, so the check box and the button
    // keep their own size.
    row->addWidget(explanation, 1);
    row->addWidget(m_Save);
    layout->addWidget(activation);
    // clicked passes the new state and is emitted for the user's action, not for setChecked, so
    // refresh doesn't report its own change back to the logic.
    connect(m_Enable, &QCheckBox::clicked, this, [this](bool on) { m_Page->OnEnableToggled(on); });
    connect(m_Save, &QPushButton::clicked, this, [this] { m_Page->OnSaveApply(); });
}

// Tells the logic whenever the page is shown, after the base class has handled the event. Qt also
// sends this event when a minimised window is restored, so OnShown has to cope with repeated
// calls.
void TransformPageWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_Page->OnShown();
}

void TransformPageWidget::refresh()
{
    const TransformPageControls& c = m_Page->Controls();
    // The same index serves widgets and texts because the constructor stored the edits by
    // coordinate and then by reflector, not by their place on the screen.
    for (size_t i = 0; i < 12; ++i) {
        m_Arm[i]->setText(text(c.armCells[i]));
        m_Tracker[i]->setText(text(c.trackerCells[i]));
    }
    for (size_t i = 0; i < 16; ++i)
        m_Transform[i]->setText(text(c.transformCells[i]));
    m_Result->setText(text(c.result));
    // The weight is stated again because the style sheet is replaced whole; the colour comes from
    // the logic together with the result text.
    m_Result->setStyleSheet(colourCss(c.resultColour) + "font-weight: normal;");
    m_Enable->setChecked(c.enableChecked);
}
