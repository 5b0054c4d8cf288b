// The file dialogs and the file manager the wizard's windows ask through, replaceable so that tests answer them.
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace torvik::wizard {

class WizardPrompts {
public:
    virtual ~WizardPrompts() = default;
    // A file to write (the overwrite question included) or to open; nothing when cancelled.
    // `filter` is a Qt name filter ("Tab Files (*.tab)"), `suffix` the default extension. An unattended
    // process (platform::windowsAllowed() false) is answered "cancelled" without a window.
    virtual std::optional<QString> saveFile(QWidget* parent, const QString& caption, const QString& proposed,
                                            const QString& filter, const QString& suffix);
    virtual std::optional<QString> openFile(QWidget* parent, const QString& caption, const QString& folder,
                                            const QString& filter);
    // Shows a folder in the desktop's file manager; false when nothing could show it (always false in
    // an unattended process).
    virtual bool openFolder(const QString& folder);
};

// The prompts in use; null restores the file dialogs. Observed, not owned: it must outlive its
// installation.
void setWizardPrompts(WizardPrompts* prompts);
WizardPrompts& wizardPrompts();

} // namespace torvik::wizard
