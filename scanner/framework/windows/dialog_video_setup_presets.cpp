// The video set-up dialog's presets: the list of "VideoSettings.ini", "<Default>" and "<Custom>", save and delete.
#include "scanner/framework/windows/dialog_video_setup.h"

#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/profile_ini.h"
#include "scanner/framework/scanner_base.h"
#include "scanner/framework/scanner_strings.h"
#include "scanner/framework/video_parameters.h"
#include "scanner/framework/video_presets.h"
#include "scanner/framework/windows/scanner_device.h"

#include <QComboBox>
#include <QLineEdit>

#include <filesystem>
#include <system_error>

namespace {

// Both entries are recognised by their text, and OnSavePreset relies on them being the last two
// items of the list.
const QString kDefault = QStringLiteral("<Default>");
const QString kCustom = QStringLiteral("<Custom>");

} // namespace

// Rebuilds the list from the section names of the settings file, followed by the two fixed
// entries. The returned count includes those two.
int CQD_DialogVideoSetup::FillPresetList()
{
    // Clearing and refilling a combo box moves its current index, and the selection handlers must
    // not load a preset because of that.
    const QSignalBlocker quiet(m_Preset);
    m_Preset->clear();
    for (const std::u16string& name : ReadSectionNames(VideoSettingsPath()))
        m_Preset->addItem(QString::fromStdU16String(name));
    m_Preset->addItem(kDefault);
    m_Preset->addItem(kCustom);
    return m_Preset->count();
}

// Visibility goes with enabling, so a button that does not apply is hidden and not merely greyed.
void CQD_DialogVideoSetup::SetPresetButtons(bool save, bool erase)
{
    Control(idSavePreset)->setEnabled(save);
    Control(idSavePreset)->setVisible(save);
    Control(idDeletePreset)->setEnabled(erase);
    Control(idDeletePreset)->setVisible(erase);
}

// The settings handlers call this with force false after a change by hand. Once "<Custom>" is the
// current preset it returns at once, so further changes do not refill every control.
void CQD_DialogVideoSetup::SelectCustomPreset(bool force)
{
    if (!force && m_PresetText == kCustom)
        return;
    m_Preset->setCurrentIndex(m_Preset->findText(kCustom, Qt::MatchExactly));
    OnPresetSelected();
}

// Loads the chosen entry into the record: the application's defaults, the values from the file, or
// for "<Custom>" the record as it stands. The controls are then refilled from the record and the
// name is kept as the last set-up.
void CQD_DialogVideoSetup::OnPresetSelected()
{
    const int selected = m_Preset->currentIndex();
    if (selected < 0)
        return;
    m_PresetText = m_Preset->itemText(selected);
    if (m_PresetText == kDefault) {
        SetPresetButtons(false, false);
        VideoParameters defaults{};
        m_Application.SetDefaultVideoParameterSettings(&defaults);
        // The store comes first because SetTuning is handed Record(), not the local copy.
        m_Application.StoreVideoParameter(kVideoParameterWholeRecord, defaults);
        if (Dev())
            Dev()->SetTuning(Record(), kVideoParameterWholeRecord);
    } else if (m_PresetText == kCustom) {
        SetPresetButtons(false, false);
    } else {
        SetPresetButtons(true, true);
        VideoParameters read{};
        const std::u16string path = VideoSettingsPath();
        const std::u16string section = m_PresetText.toStdU16String();
        m_Application.GetIniVideoParameterSettings(path.c_str(), section.c_str(), &read);
        m_Application.StoreVideoParameter(kVideoParameterWholeRecord, read);
        m_Application.Calibration().ComputeFieldLimits();
        if (Dev())
            Dev()->SetTuning(Record(), kVideoParameterWholeRecord);
    }
    // The controls follow the record; their own handlers must not take that for a hand edit.
    const QString kept = m_PresetText;
    PutRecordIntoControls();
    // A handler that ran during the refill may have set this to "<Custom>" through
    // SelectCustomPreset, which would then be remembered in place of the chosen name.
    m_PresetText = kept;
    QD_SetSensorConfigLastVideoSetup(CQD_String(m_PresetText.toStdU16String()));
}

void CQD_DialogVideoSetup::OnPresetEdited()
{
    QString text = m_Preset->currentText();
    if (text.contains(QLatin1Char('"'))) {
        // Quotes are dropped while typing, so My "fine" becomes My fine. The signal is blocked
        // because setEditText would otherwise call this handler again.
        text.remove(QLatin1Char('"'));
        const QSignalBlocker quiet(m_Preset);
        m_Preset->setEditText(text);
    }
    if (text.isEmpty() || text == kDefault || text == kCustom) {
        SetPresetButtons(false, false);
        return;
    }
    // Any other text can be saved, but only a listed name can be deleted. With "Steel" in the
    // list, "steel" offers saving and no deletion.
    SetPresetButtons(true, m_Preset->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0);
}

void CQD_DialogVideoSetup::OnSavePreset()
{
    const std::u16string name = m_Preset->currentText().trimmed().toStdU16String();
    // A name the file cannot hold as a section (a "]", "=" or line break) is not saved either.
    if (name.empty() || !IsValidPresetName(name))
        return;
    const QString text = QString::fromStdU16String(name);
    const std::u16string path = VideoSettingsPath();
    // The sensor's data folder may not exist yet on a fresh installation.
    std::error_code ignored;
    // The error code is ignored; whether saving worked is judged by the result of the write below.
    std::filesystem::create_directories(std::filesystem::path(platform::nativePath(path)).parent_path(), ignored);
    if (!m_Application.SetIniVideoParameterSettings(path.c_str(), name.c_str(), &Record()))
        return;
    if (m_Preset->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        const QSignalBlocker quiet(m_Preset);
        // New names go in front of the two fixed entries: with five items the index is 3, where
        // "<Default>" stood.
        m_Preset->insertItem(m_Preset->count() - 2, text);
    }
    {
        const QSignalBlocker quiet(m_Preset);
        // Selecting with signals blocked keeps the preset just written from being read back; the
        // record already holds its values.
        m_Preset->setCurrentIndex(m_Preset->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    m_PresetText = text;
    QD_SetSensorConfigLastVideoSetup(CQD_String(name));
    SetPresetButtons(true, true);
}

void CQD_DialogVideoSetup::OnDeletePreset()
{
    const int answer =
        platform::messageBox(this, ScannerString(kStringDeletePresetQuestion),
                             ScannerString(kStringDeletePresetCaption), platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (answer != platform::IDYES)
        return;
    QString text = m_Preset->currentText();
    // The search below matches the whole text, so a trailing blank would hide the name.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (text.isEmpty())
        return;
    int index = m_Preset->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The list entry and its section go together; a name that is not listed leaves the file
    // untouched.
    if (index >= 0) {
        const QSignalBlocker quiet(m_Preset);
        m_Preset->removeItem(index);
        platform::deleteProfileSection(text.toStdU16String(), platform::nativePath(VideoSettingsPath()));
    }
    // After the removal the index points at the entry that followed. Deleting the second of four
    // leaves index 1, now the old third entry. Index 0 is the fallback for a name that was not
    // found.
    if (index < 0 || index >= m_Preset->count())
        index = 0;
    {
        const QSignalBlocker quiet(m_Preset);
        m_Preset->setCurrentIndex(index);
    }
    // The selection above was made silently, so the new entry is loaded here, which also changes
    // the record and the device.
    OnPresetSelected();
    m_Preset->update();
}
