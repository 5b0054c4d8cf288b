// The picture help window: a title, the help's pictures in a row, its text and an OK button.
#pragma once

#include "framework/icons/icon_set.h"

#include <QSize>
#include <QString>

#include <vector>

class QDialog;
class QWidget;

// One picture of a help window: the drawing at `size`, with an optional caption under it.
struct QD_HelpPicture {
    QD_IconName picture;
    QSize size;
    QString caption;
};

// Opens the help window over `parent`: modal to that window, returning at once (the caller's loop goes on);
// it deletes itself when closed. The pointer is the parent's child and observes it. `title` is drawn bold
// above the pictures; an empty list shows the text alone.
QDialog* QD_OpenHelpDialog(QWidget* parent, const QString& caption, const QString& title,
                           const std::vector<QD_HelpPicture>& pictures, const QString& text);
