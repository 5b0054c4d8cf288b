// The wizard's file dialogs.
#include "torvik/wizard/app/wizard_prompts.h"

#include "platform/qt/message_box_qt.h"
#include "platform/qt/shell_open.h"

#include <QFileDialog>

namespace torvik::wizard {

namespace {
// Puts the file dialogs and the folder viewer behind one replaceable object. Callers reach it
// through wizardPrompts(), which returns the object installed in this pointer, or a built-in one
// when it is null.
WizardPrompts* g_prompts = nullptr;
}

std::optional<QString> WizardPrompts::saveFile(QWidget* parent, const QString& caption, const QString& proposed,
                                               const QString& filter, const QString& suffix)
{
    if (!platform::windowsAllowed())
        return std::nullopt;
    QFileDialog dialog(parent, caption, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt appends this when the typed name has no extension.
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(proposed);
    // The empty check protects front() below.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<QString> WizardPrompts::openFile(QWidget* parent, const QString& caption, const QString& folder,
                                               const QString& filter)
{
    if (!platform::windowsAllowed())
        return std::nullopt;
    // ReadOnly stops Qt's dialog from changing the file system, such as renaming or deleting
    // entries; picking a file still works.
    const QString path = QFileDialog::getOpenFileName(parent, caption, folder, filter, nullptr,
                                                      QFileDialog::ReadOnly);
    // Qt reports a cancel as an empty string, so callers never receive an empty path.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool WizardPrompts::openFolder(const QString& folder)
{
    if (!platform::windowsAllowed())
        return false;
    return platform::openFolderInShell(folder.toStdU16String());
}

void setWizardPrompts(WizardPrompts* prompts)
{
    g_prompts = prompts;
}

WizardPrompts& wizardPrompts()
{
    static WizardPrompts standard;
    // Looked up on each call, so a reference kept from earlier does not follow a later
    // setWizardPrompts().
    return g_prompts ? *g_prompts : standard;
}

} // namespace torvik::wizard
