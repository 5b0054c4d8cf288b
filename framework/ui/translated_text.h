// Texts that follow the interface language: a control keeps the source of its text, and its window translates it again on a language change.
#pragma once

class QWidget;

// Shows `source` translated in `context` (both kept for the life of the program, as literals are) on
// `control`: a window's caption, a group box's title, an icon button's tool tip, a button's or a
// label's text; shown again in the new language whenever the control receives QEvent::LanguageChange
// (Qt sends it to every widget when the catalogue changes). Call it on the application's thread.
void QD_SetTranslatedText(QWidget* control, const char* context, const char* source);

// The same, answering the control (for a control made and given its text in one expression).
template <typename Control>
Control* QD_Translated(Control* control, const char* context, const char* source)
{
    QD_SetTranslatedText(control, context, source);
    return control;
}

// Shows again, in the interface language in force, every text given to QD_SetTranslatedText on
// `window` and its children at once: for a window that re-sets other texts from them on a language
// change, before its children hear of it (CQD_Dialog does so before its RetranslateUi).
void QD_RetranslateTexts(QWidget* window);
