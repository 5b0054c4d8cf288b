// The picture help window: where a window's help is a drawing, it is shown as one.
#include "framework/ui/help_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the help window from top to bottom in one vertical layout: an optional bold heading, a
// row with one column per picture, the text and an OK button. The heading, the picture row and the
// small captions are left out when their input is empty, while the text label is added in either
// case. Accepting the button box closes the dialog, which then deletes itself, so a caller must
// not use the returned pointer beyond that.
QDialog* QD_OpenHelpDialog(QWidget* parent, const QString& caption, const QString& title,
                           const std::vector<QD_HelpPicture>& pictures, const QString& text)
{
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(dialog);
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title, dialog);
        QFont bold = heading->font();
        bold.setBold(true);
        // A heading that starts at 10 points becomes 13.
        bold.setPointSizeF(bold.pointSizeF() * 1.3);
        heading->setFont(bold);
        heading->setAlignment(Qt::AlignHCenter);
        layout->addWidget(heading);
    }
    if (!pictures.empty()) {
        auto* row = new QHBoxLayout;
        for (const QD_HelpPicture& p : pictures) {
            auto* column = new QVBoxLayout;
            auto* picture = new QLabel(dialog);
            picture->setObjectName(QStringLiteral("picture"));
            picture->setPixmap(QD_Picture(p.picture, p.size));
            picture->setAlignment(Qt::AlignHCenter);
            column->addWidget(picture);
            if (!p.caption.isEmpty()) {
                auto* under = new QLabel(p.caption, dialog);
                under->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
                under->setWordWrap(true);
                column->addWidget(under);
            }
            row->addLayout(column);
        }
        layout->addLayout(row);
    }
    auto* body = new QLabel(text, dialog);
    // Plain text keeps angle brackets in the help from being read as markup.
    body->setTextFormat(Qt::PlainText);
    body->setObjectName(QStringLiteral("text"));
    layout->addWidget(body);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // Unlike exec(), open() starts no event loop of its own, so the pointer is returned while the
    // window is still showing.
    dialog->open();
    return dialog;
}
