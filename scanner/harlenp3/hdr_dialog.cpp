// The HDR dialog: its controls, the read-back when shown, and each change sent straight to the head.
#include "scanner/harlenp3/hdr_dialog.h"

#include "platform/log.h"
#include "scanner/harlenp3/hdr_head.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>

#include <algorithm>

namespace {

// Builds the HDR dialog, fills it from the head each time it is shown, and writes each user change
// to the head at once. Handlers send a value first and update the matching text or enabled state
// only when the head answers 0. Limits run downwards: the exposure bounds knee point 2, which
// bounds knee point 1, and Vlow3 bounds Vlow2, so changing an upper value also resends the ones
// below it. SetHead must come before the dialog is shown, since without a head the reads and
// writes do nothing.
template <class T>
T* Make(QWidget* parent, int id, QRect r)
{
    auto* w = new T(parent);
    CQD_Dialog::SetControlId(w, id);
    w->setGeometry(r);
    return w;
}

QSlider* Slider(QWidget* parent, int id, QRect r)
{
    auto* s = Make<QSlider>(parent, id, r);
    s->setOrientation(Qt::Horizontal);
    s->setTickPosition(QSlider::TicksBelow);
    return s;
}

} // namespace

// Creates the controls under fixed ids, by which the other methods find them again through
// Control, and connects them to their handlers. The lists stay empty until OnInitDialog.
CHDRDlg::CHDRDlg(QWidget* parent) : CQD_Dialog(134, parent, nullptr)
{
    setWindowTitle(tr("High Dynamic Range"));
    (new QLabel(tr("Mode :"), this))->setGeometry(8, 10, 60, 22);
    auto* mode = Make<QComboBox>(this, idMode, QRect(70, 10, 100, 24));
    (new QLabel(tr("Exposure time (register - µs):"), this))->setGeometry(180, 10, 200, 22);
    auto* exposure = Make<QLineEdit>(this, idExposure, QRect(380, 10, 80, 24));
    Make<QLabel>(this, idDerived, QRect(470, 10, 60, 24));
    (new QLabel(tr("Slopes :"), this))->setGeometry(8, 40, 60, 22);
    auto* slopes = Make<QComboBox>(this, idSlopes, QRect(70, 40, 100, 24));
    auto* kp1Group = new QGroupBox(tr("KneePoint 1 (< KneePoint2)"), this);
    kp1Group->setGeometry(8, 72, 250, 56);
    // The parent is the group box, so this rectangle is measured from the box and not from the
    // dialog.
    auto* kp1 = Slider(kp1Group, idKneePoint1, QRect(8, 22, 170, 26));
    Make<QLineEdit>(kp1Group, idKneePoint1Text, QRect(184, 22, 58, 24))->setReadOnly(true);
    auto* kp2Group = new QGroupBox(tr("KneePoint 2 (< ExposureTime)"), this);
    kp2Group->setGeometry(266, 72, 250, 56);
    auto* kp2 = Slider(kp2Group, idKneePoint2, QRect(8, 22, 170, 26));
    Make<QLineEdit>(kp2Group, idKneePoint2Text, QRect(184, 22, 58, 24))->setReadOnly(true);
    auto* vlow2Check = Make<QCheckBox>(this, idVlow2Check, QRect(8, 136, 150, 22));
    vlow2Check->setText(tr("Vlow2 (< Vlow3)"));
    auto* vlow2 = Slider(this, idVlow2, QRect(8, 160, 180, 26));
    Make<QLineEdit>(this, idVlow2Text, QRect(192, 160, 58, 24))->setReadOnly(true);
    auto* vlow3Check = Make<QCheckBox>(this, idVlow3Check, QRect(266, 136, 150, 22));
    vlow3Check->setText(tr("Vlow3 (> Vlow2)"));
    auto* vlow3 = Slider(this, idVlow3, QRect(266, 160, 180, 26));
    Make<QLineEdit>(this, idVlow3Text, QRect(450, 160, 58, 24))->setReadOnly(true);
    auto* raw = Make<QPushButton>(this, idSetRaw, QRect(8, 200, 150, 26));
    raw->setText(tr("Set HDR Raw value"));
    auto* ok = Make<QPushButton>(this, idOK, QRect(330, 200, 90, 26));
    ok->setText(QStringLiteral("OK"));
    auto* cancel = Make<QPushButton>(this, idCancel, QRect(426, 200, 90, 26));
    cancel->setText(tr("Cancel"));
    resize(530, 236);

    // These signals report user actions: activated, textEdited and clicked are not emitted when
    // code sets an index, text or check state, and sliderMoved needs a slider held down. That lets
    // ReadHead fill the controls without writing the values back.
    connect(mode, qOverload<int>(&QComboBox::activated), this, [this](int i) { OnModeChanged(i); });
    connect(slopes, qOverload<int>(&QComboBox::activated), this, [this](int i) { OnSlopesChanged(i); });
    connect(exposure, &QLineEdit::textEdited, this, [this] { OnExposureEdited(); });
    connect(kp1, &QSlider::sliderMoved, this, [this] { OnKneePoint1(); });
    connect(kp2, &QSlider::sliderMoved, this, [this] { OnKneePoint2(); });
    connect(vlow2, &QSlider::sliderMoved, this, [this] { OnVlow2Level(); });
    connect(vlow3, &QSlider::sliderMoved, this, [this] { OnVlow3Level(); });
    connect(vlow2Check, &QCheckBox::clicked, this, [this] { OnVlow2Check(); });
    connect(vlow3Check, &QCheckBox::clicked, this, [this] { OnVlow3Check(); });
    connect(raw, &QPushButton::clicked, this, [this] { OnSetRaw(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CHDRDlg::OnInitDialog()
{
    CQD_Dialog::OnInitDialog();
    platform::log("CHDRDlg::OnInitDialog");
    auto* mode = static_cast<QComboBox*>(Control(idMode));
    // Cleared first so that a repeated initialisation does not duplicate the entries. Their order
    // matters: OnModeChanged sends the position itself as the mode, 0 for internal and 1 for
    // external.
    mode->clear();
    mode->addItems({tr("Internal"), tr("External")});
    auto* slopes = static_cast<QComboBox*>(Control(idSlopes));
    slopes->clear();
    slopes->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    return true;
}

void CHDRDlg::showEvent(QShowEvent* event)
{
    CQD_Dialog::showEvent(event);
    platform::log("CHDRDlg::OnShowWindow");
    ReadHead();
}

// With register 73 at 100 and an exposure of 300, (43 + 300) x 129 / 48 = 921.8, shown as 921.
int CHDRDlg::DerivedExposure(uint8_t register73, uint32_t exposure)
{
    return int((register73 * 0.43 + double(exposure)) * 129.0 / 48.0);
}

// Uses m_Head unchecked, so callers must have tested it. A failed register read is only logged,
// and the label is still updated.
void CHDRDlg::UpdateDerived(uint32_t exposure)
{
    uint8_t r73 = 0;
    if (const int32_t r = m_Head->GetRegister(73, r73))
        platform::log("Read reg73 ERROR %d\n", int(r));
    static_cast<QLabel*>(Control(idDerived))->setText(QString::number(DerivedExposure(r73, exposure)));
}

// Loads each value with its own call; a failed read is logged and the remaining ones still run.
// The exposure comes first because it sets the upper end of the knee point sliders.
void CHDRDlg::ReadHead()
{
    if (!m_Head)
        return;
    // Makes OnExposureEdited return at once while the controls are being filled.
    m_Reading = true;
    auto* kp1 = static_cast<QSlider*>(Control(idKneePoint1));
    auto* kp2 = static_cast<QSlider*>(Control(idKneePoint2));
    uint8_t mode = 0;
    if (const int32_t r = m_Head->GetExpMode(mode))
        platform::log("Read Exposure Mode ERROR %d\n", int(r));
    else
        static_cast<QComboBox*>(Control(idMode))->setCurrentIndex(mode & 1);
    uint32_t time = 0;
    if (const int32_t r = m_Head->GetExposureTime(time)) {
        platform::log("Read Exposure Time ERROR %d\n", int(r));
    } else {
        static_cast<QLineEdit*>(Control(idExposure))->setText(QString::number(time));
        UpdateDerived(time);
        // The range is set before the value because a slider clamps setValue to its current range.
        // The lower bound of 1 on the maximum keeps the range valid for an exposure of 0.
        kp1->setRange(1, int(std::max<uint32_t>(time, 1)));
        kp1->setTickInterval(10);
    }
    uint32_t k = 0;
    if (const int32_t r = m_Head->GetKneePoint1(k)) {
        platform::log("Read KneePoint1 ERROR %d\n", int(r));
    } else {
        static_cast<QLineEdit*>(Control(idKneePoint1Text))->setText(QString::number(k));
        kp1->setValue(int(k));
        kp2->setRange(1, int(std::max<uint32_t>(time, 1)));
        kp2->setTickInterval(10);
    }
    if (const int32_t r = m_Head->GetKneePoint2(k)) {
        platform::log("Read KneePoint2 ERROR %d\n", int(r));
    } else {
        static_cast<QLineEdit*>(Control(idKneePoint2Text))->setText(QString::number(k));
        kp2->setValue(int(k));
    }
    // Both levels go through the same steps, so each row names the register number, its three
    // controls and its log text.
    const struct {
        uint8_t which;
        int slider, text, check;
        const char* error;
    } vlows[] = {{3, idVlow3, idVlow3Text, idVlow3Check, "Read Vlow3 ERROR %d\n"},
                 {2, idVlow2, idVlow2Text, idVlow2Check, "Read Vlow2 ERROR %d\n"}};
    for (const auto& v : vlows) {
        auto* slider = static_cast<QSlider*>(Control(v.slider));
        // Slider positions stay within 1 to 63, so a level sent by the handlers can never be the
        // 255 that means "keep". A level of 0 read from the head shows as 0 in the text but leaves
        // the slider at 1.
        slider->setRange(1, 63);
        uint8_t level = 0, enabled = 0;
        if (const int32_t r = m_Head->GetVlow(v.which, level, enabled)) {
            platform::log(v.error, int(r));
            // Leaves this level's text, check box and enabled state as they were and goes on to
            // the next level.
            continue;
        }
        static_cast<QLineEdit*>(Control(v.text))->setText(QString::number(level));
        slider->setValue(level);
        static_cast<QCheckBox*>(Control(v.check))->setChecked(enabled != 0);
        // A disabled level cannot be dragged; its check box stays usable to switch it on.
        slider->setEnabled(enabled != 0);
        Control(v.text)->setEnabled(enabled != 0);
    }
    uint8_t slopes = 0;
    // The list counts from 0 and the head from 1: 2 slopes select index 1. The clamp keeps an
    // unexpected count inside the list, so 0 selects the first entry and 5 the last.
    if (const int32_t r = m_Head->GetSlopes(slopes))
        platform::log("Read Slopes number ERROR %d\n", int(r));
    else
        static_cast<QComboBox*>(Control(idSlopes))->setCurrentIndex(std::clamp(int(slopes) - 1, 0, 2));
    m_Reading = false;
}

void CHDRDlg::OnModeChanged(int index)
{
    if (m_Head)
        if (const int32_t r = m_Head->SetExpMode(uint8_t(index)))
            platform::log("Write Exposure Mode ERROR %d\n", int(r));
}

void CHDRDlg::OnSlopesChanged(int index)
{
    // The position is one less than the number shown, so the third entry sends 3.
    if (m_Head)
        if (const int32_t r = m_Head->SetSlopes(uint8_t(index + 1)))
            platform::log("Write Slopes ERROR %d\n", int(r));
}

// Runs on every edit of the text, so each intermediate number is sent too: typing 250 writes 2, 25
// and 250.
void CHDRDlg::OnExposureEdited()
{
    if (!m_Head || m_Reading)
        return;
    const QString text = static_cast<QLineEdit*>(Control(idExposure))->text();
    platform::log("%s\n", text.toUtf8().constData());
    const uint32_t t = text.toUInt();
    if (const int32_t r = m_Head->SetExposureTime(t)) {
        platform::log("Write Exposure Time ERROR %d\n", int(r));
        // The label and the slider limits keep describing the last exposure the head accepted.
        return;
    }
    UpdateDerived(t);
    // Shrinking the range pulls the slider value down with it, but sends nothing by itself; the
    // call below does that. With knee points at 300 and 400, an exposure of 200 makes both 200,
    // and both are written.
    static_cast<QSlider*>(Control(idKneePoint2))->setRange(1, int(std::max<uint32_t>(t, 1)));
    OnKneePoint2();
}

// Also called by OnKneePoint2, so it sends whatever the slider holds after its range has changed,
// not only a dragged position.
void CHDRDlg::OnKneePoint1()
{
    if (!m_Head)
        return;
    const int position = static_cast<QSlider*>(Control(idKneePoint1))->value();
    if (const int32_t r = m_Head->SetKneePoint1(uint32_t(position))) {
        platform::log("Write Kneepoint 1 ERROR %d\n", int(r));
        return;
    }
    static_cast<QLineEdit*>(Control(idKneePoint1Text))->setText(QString::number(position));
}

void CHDRDlg::OnKneePoint2()
{
    if (!m_Head)
        return;
    const int position = static_cast<QSlider*>(Control(idKneePoint2))->value();
    if (const int32_t r = m_Head->SetKneePoint2(uint32_t(position))) {
        platform::log("Write Kneepoint 2 ERROR %d\n", int(r));
        // Returning here leaves knee point 1 and its range alone, as the head still has the old
        // knee point 2.
        return;
    }
    static_cast<QLineEdit*>(Control(idKneePoint2Text))->setText(QString::number(position));
    // Knee point 1 never exceeds knee point 2.
    static_cast<QSlider*>(Control(idKneePoint1))->setRange(1, std::max(position, 1));
    // Needed even if the slider was not clamped, since the handler cannot tell; knee point 1 is
    // then simply written again.
    OnKneePoint1();
}

void CHDRDlg::OnVlow2Level()
{
    if (!m_Head)
        return;
    const int position = static_cast<QSlider*>(Control(idVlow2))->value();
    // The flag 255 changes the level without touching whether it is enabled.
    if (const int32_t r = m_Head->SetVlow(2, uint8_t(position), 255)) {
        platform::log("Write Vlow 2 ERROR %d\n", int(r));
        return;
    }
    static_cast<QLineEdit*>(Control(idVlow2Text))->setText(QString::number(position));
}

void CHDRDlg::OnVlow3Level()
{
    if (!m_Head)
        return;
    const int position = static_cast<QSlider*>(Control(idVlow3))->value();
    if (const int32_t r = m_Head->SetVlow(3, uint8_t(position), 255)) {
        platform::log("Write Vlow 3 ERROR %d\n", int(r));
        return;
    }
    static_cast<QLineEdit*>(Control(idVlow3Text))->setText(QString::number(position));
    // Vlow2 never exceeds Vlow3.
    static_cast<QSlider*>(Control(idVlow2))->setRange(1, std::max(position, 1));
    // Sends the level that the new range may have lowered: with Vlow2 at 50, moving Vlow3 to 40
    // brings Vlow2 to 40.
    OnVlow2Level();
}

void CHDRDlg::OnVlow2Check()
{
    if (!m_Head)
        return;
    const bool on = static_cast<QCheckBox*>(Control(idVlow2Check))->isChecked();
    // The level 255 keeps the stored level, so switching off and on again does not lose it.
    if (m_Head->SetVlow(2, 255, on ? 1 : 0) != 0)
        return;
    Control(idVlow2)->setEnabled(on);
    Control(idVlow2Text)->setEnabled(on);
}

void CHDRDlg::OnVlow3Check()
{
    if (!m_Head)
        return;
    const bool on = static_cast<QCheckBox*>(Control(idVlow3Check))->isChecked();
    // The slider and text are switched only after the head has accepted the flag.
    if (m_Head->SetVlow(3, 255, on ? 1 : 0) != 0)
        return;
    platform::log("check ? %d ", int(on));
    Control(idVlow3)->setEnabled(on);
    Control(idVlow3Text)->setEnabled(on);
}

void CHDRDlg::OnSetRaw()
{
    if (m_Head)
        if (const int32_t r = m_Head->SetHDR(3, 300, 96, 600, 96))
            platform::log("Harlen_SetHDR ERROR %d\n", int(r));
}
