// The Brisel properties window on the simulated unit: every version in its own row.
#include "scanner/bxs/bxs_windows.h"

#include "scanner/bxs/tests/bxs_app_rig.h"
#include "scanner/framework/windows/small_dialogs.h"
#include "testing/plugin_language.h"
#include "testing/widget_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace bxs::test;
using D = CQD_DialogFirmwareProperties;

TEST_F(BxsApp, PropertiesShowBothFpgaAndFirmwareVersionsAndKeepTheFlagsAfterOK)
{
    // Each version distinct, in the unit's own encodings: the ECU's FPGA register (high, low), the
    // head's FPGA byte (flag, 4-bit major, 3-bit minor) and software byte (5-bit major, 3-bit minor).
    unit.ecu[0] = 0x0305;
    unit.head[1][27] = 0x80 | 2 << 3 | 6;
    unit.head[1][29] = 7 << 3 | 1;
    unit.softMajor = 1, unit.softMinor = 4;
    ASSERT_TRUE(QD_SetSensorConfigBlueLed(false));
    std::map<int, QString> texts;
    QString title;
    QTimer::singleShot(50, [&] {
        auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        for (int id : {D::idModel, D::idEcuFpga, D::idEcuFirmware, D::idSensorFpga, D::idSensorFirmware, D::idBoard,
                       D::idTemperature})
            texts[id] = static_cast<QLineEdit*>(dialog->Control(id))->text();
        static_cast<QCheckBox*>(dialog->Control(CQD_DialogScannerProperties::idLed))->click();
        static_cast<QPushButton*>(dialog->Control(CQD_DialogScannerProperties::idOK))->click();
    });
    app.PropertiesWindow(&host);
    EXPECT_EQ(title, QStringLiteral("Brisel properties"));
    EXPECT_EQ(texts[D::idModel], QStringLiteral("Brisel BR60"));
    EXPECT_EQ(texts[D::idEcuFpga], QStringLiteral("3.5"));
    EXPECT_EQ(texts[D::idEcuFirmware], QStringLiteral("1.4"));
    EXPECT_EQ(texts[D::idSensorFpga], QStringLiteral("2.6"));
    EXPECT_EQ(texts[D::idSensorFirmware], QStringLiteral("7.1"));
    EXPECT_FALSE(texts[D::idTemperature].isEmpty());
    EXPECT_TRUE(QD_GetSensorConfigBlueLed()) << "stored after OK";
}

// The window's own title and the framework's button in the language the setting names.
TEST_F(BxsApp, PropertiesFollowTheLanguageSetting)
{
    testing_language::EnglishAtExit english;
    const struct {
        const char16_t* code;
        const char* title;
    } cases[] = {{u"DE", "Brisel-Eigenschaften"}, {u"JP", "Brisel のプロパティ"}};
    for (const auto& c : cases) {
        testing_language::SwitchPluginLanguage(app, c.code);
        QString title, production;
        QTimer::singleShot(50, [&] {
            auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            production = static_cast<QPushButton*>(dialog->Control(CQD_DialogScannerProperties::idProduction))->text();
            dialog->reject();
        });
        app.PropertiesWindow(&host);
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_EQ(production, testing_language::FrameworkText("Production"));
        EXPECT_NE(production, QStringLiteral("Production")) << platform::toUtf8(c.code);
    }
}

// The properties window as a technician sees it in every language, every version read: every text fits and
// no control leaves its place.
TEST_F(BxsApp, PropertiesWindowFitsInEveryLanguage)
{
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    testing_language::EnglishAtExit english;
    EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
        const std::u16string setting = code.empty() ? u"US" : platform::fromUtf8(code);
        testing_language::SwitchPluginLanguage(app, setting.c_str());
        widget_fit::NextModal check;
        app.PropertiesWindow(&host);
        EXPECT_TRUE(check.seen) << code;
        EXPECT_TRUE(check.faults.empty()) << "[" << code << "]:\n" << check.faults;
    }));
}

} // namespace
