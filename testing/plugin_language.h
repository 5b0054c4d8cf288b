// Tests' stand-in for a plug-in's exported language change: the `Language` setting, the catalogue, the plug-in's own texts.
#pragma once

#include "framework/config/config_settings.h"
#include "framework/geometry/qd_string.h"
#include "platform/qt/ui_translation.h"
#include "platform/text.h"
#include "scanner/framework/scanner_base.h"

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

namespace testing_language {

// What the exported OnLanguageChange does after the host stored `code` as the `Language` setting.
inline void SwitchPluginLanguage(CQD_ScannerBase& application, const char16_t* code)
{
    ASSERT_TRUE(QD_SetConfigLanguage(CQD_String(code)));
    ASSERT_TRUE(platform::selectUiLanguage(platform::toUtf8(QD_GetConfigLanguage())));
    application.OnLanguageChange();
}

// A text of the framework's windows in the language in force (the catalogue's, not these tests').
inline QString FrameworkText(const char* text)
{
    const char* const context = "ScannerWindows";
    return QCoreApplication::translate(context, text);
}

// Puts English back when a test ends, whatever it chose.
struct EnglishAtExit {
    ~EnglishAtExit()
    {
        QD_SetConfigLanguage(CQD_String(u"US"));
        platform::selectUiLanguage("US");
    }
};

} // namespace testing_language
