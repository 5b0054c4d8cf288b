// File dialogs that the wizard's tests answer: the path to give back, what was proposed, the folders shown.
#pragma once

#include "torvik/wizard/app/wizard_prompts.h"

#include <vector>

namespace torvik::wizard::test {

class AnsweringPrompts : public WizardPrompts {
public:
    std::optional<QString> saveFile(QWidget*, const QString&, const QString& proposed, const QString&,
                                    const QString&) override
    {
        proposals.push_back(proposed);
        return save;
    }
    std::optional<QString> openFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return open;
    }
    bool openFolder(const QString& folder) override
    {
        foldersShown.push_back(folder);
        return true;
    }
    std::optional<QString> save, open;
    std::vector<QString> foldersShown;
    std::vector<QString> proposals;
};

} // namespace torvik::wizard::test
