// The touch-probe list: its records, its rules and its file "QDTouchProbe.ini" read and written as bytes.
#include "core/touch_probes.h"

#include "core/include/quenda_core.h"
#include "core/tests/machine_test_support.h"
#include "framework/config/config_settings.h"
#include "platform/log.h"

#include <cstring>
#include <string>

namespace {

using core_test::MachineFolderTest;

// Builds the file's bytes: the mark FF FE, then each character with its low byte first. 'R' (0x52)
// becomes 52 00.
std::string utf16le(const std::u16string& text)
{
    std::string out = "\xFF\xFE";
    for (char16_t c : text)
        out += char(c & 0xFF), out += char(c >> 8);
    return out;
}

// Reverses utf16le. Reading starts at 2 to pass over the mark, and the i + 1 test drops an odd
// last byte instead of reading beyond the buffer.
std::u16string fromUtf16le(const std::vector<uint8_t>& bytes)
{
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += char16_t(bytes[i] | bytes[i + 1] << 8);
    return text;
}

// Fills a record with fixed coordinates and sigma, so that tests vary only the name, diameter and
// trigger. strncpy pads a short name with zeros but adds no terminator once the name fills the
// field.
QD_ProbeRecord Record(const char* name, double diameter, uint8_t triggered = 0)
{
    QD_ProbeRecord r{};
    std::strncpy(r.name, name, sizeof r.name);
    r.x = 1.25, r.y = -2.5, r.z = 150.125, r.sigma = 0.004;
    r.diameter = diameter;
    r.triggered = triggered;
    return r;
}

// Runs each test in the data folder of MachineFolderTest and gathers the log text, so that a
// refusal can be checked by its message as well as by its return value.
class TouchProbesTest : public MachineFolderTest {
protected:
    void SetUp() override
    {
        MachineFolderTest::SetUp();
        // The lambda holds this and appends to log_, so the tee must not outlive the fixture.
        // TearDown removes it by the number kept in tee_.
        tee_ = platform::addLogTee([this](std::string_view line) { log_ += line; });
    }
    void TearDown() override
    {
        platform::removeLogTee(tee_);
        MachineFolderTest::TearDown();
    }
    void writeIni(const std::u16string& text) const
    {
        const std::string bytes = utf16le(text);
        writeFile("QDTouchProbe.ini", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    // Grows over the whole test and is not cleared between steps, so a search also finds messages
    // logged earlier.
    std::string log_;
    int tee_ = 0;
};

TEST_F(TouchProbesTest, SectionsDifferingOnlyInCaseAreBothLoaded)
{
    writeIni(u"[Ruby]\r\nX=1.000000\r\nD=3.000000\r\n[RUBY]\r\nX=2.000000\r\nD=4.000000\r\n[Other]\r\nX=5.000000\r\n");
    CQD_TouchProbes probes;
    ASSERT_TRUE(probes.Load());
    ASSERT_EQ(probes.GetCount(), 3);
    EXPECT_EQ(probes.GetAt(0)->Name, u"Ruby");
    EXPECT_EQ(probes.GetAt(1)->Name, u"RUBY");
    EXPECT_EQ(probes.GetAt(2)->Name, u"Other");
    EXPECT_EQ(probes.Find(u"ruby"), probes.GetAt(0)) << "the first of the name";
    // Each name is read as the profile functions read it: the first section of that name.
    EXPECT_EQ(probes.GetAt(1)->X, 1.0);
    EXPECT_EQ(probes.GetAt(2)->X, 5.0);
}

TEST_F(TouchProbesTest, FileReadAsTheProfileFunctionsRecordedIt)
{
    // [Auto] leaves out Y, Z and Sigma, and [Bare] has no keys at all. Missing numbers load as 0
    // and missing switches as off.
    writeIni(u"[Ruby 3]\r\nX=1.500000\r\nY=-2.000000\r\nZ=148.250000\r\nSigma=0.003000\r\nD=3.000000\r\n"
             u"TRIGGER=ON\r\nAUTO=off\r\n"
             u"[Auto]\r\nX=0.000000\r\nD=-2.500000\r\nTRIGGER=yes\r\nAUTO=On\r\n"
             u"[Bare]\r\n");
    CQD_TouchProbes probes;
    EXPECT_FALSE(probes.IsLoaded());
    ASSERT_TRUE(probes.Load());
    EXPECT_TRUE(probes.IsLoaded());
    ASSERT_EQ(probes.GetCount(), 3);

    const CQD_TouchProbe* ruby = probes.GetAt(0);
    EXPECT_EQ(ruby->Name, u"Ruby 3");
    EXPECT_EQ(ruby->X, 1.5);
    EXPECT_EQ(ruby->Y, -2.0);
    EXPECT_EQ(ruby->Z, 148.25);
    EXPECT_EQ(ruby->Sigma, 0.003);
    EXPECT_EQ(ruby->Diameter, 3.0);
    EXPECT_TRUE(ruby->Triggered) << "\"ON\" is on whatever its case";
    EXPECT_FALSE(ruby->Auto);

    const CQD_TouchProbe* automatic = probes.GetAt(1);
    EXPECT_EQ(automatic->Diameter, -2.5) << "the file's D keeps its sign";
    EXPECT_FALSE(automatic->Triggered) << "\"yes\" is not \"on\"";
    EXPECT_TRUE(automatic->Auto);

    const CQD_TouchProbe* bare = probes.GetAt(2);
    EXPECT_EQ(bare->X, 0.0);
    EXPECT_EQ(bare->Diameter, 0.0);
    EXPECT_FALSE(bare->Triggered || bare->Auto);
    // Three entries give a total of one, so being in the list is not enough to count as
    // calibrated.
    EXPECT_EQ(probes.CountCalibrated(), 1);

    // Written back: UTF-16LE with its mark, every key, numbers in "%f", the diameter as it was read.
    ASSERT_TRUE(probes.Save());
    const std::vector<uint8_t> bytes = readFile("QDTouchProbe.ini");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    const std::u16string text = fromUtf16le(bytes);
    // Saving normalises the text: the input's CR LF line ends come back as LF alone, and ON
    // becomes lower-case on.
    EXPECT_NE(text.find(u"[Ruby 3]\nX=1.500000\nY=-2.000000\nZ=148.250000\nSigma=0.003000\nD=3.000000\nTRIGGER=on\nAUTO=off\n"),
              std::u16string::npos);
    // The unrecognised yes was loaded as off and is now written as off, so a load and save
    // replaces it for good. The absent Y, Z and Sigma appear as explicit zeros.
    EXPECT_NE(text.find(u"[Auto]\nX=0.000000\nY=0.000000\nZ=0.000000\nSigma=0.000000\nD=-2.500000\nTRIGGER=off\nAUTO=on\n"),
              std::u16string::npos);
    CQD_TouchProbes again;
    again.Load();
    ASSERT_EQ(again.GetCount(), 3);
    EXPECT_EQ(again.GetAt(1)->Diameter, -2.5);
}

TEST_F(TouchProbesTest, MissingFileLoadsEmptyAndLongSectionListsLoadWhole)
{
    CQD_TouchProbes probes;
    // A missing file counts as a successful load of an empty list, which also sets the loaded
    // state that Save asks for.
    ASSERT_TRUE(probes.Load());
    EXPECT_EQ(probes.GetCount(), 0);
    EXPECT_TRUE(probes.IsLoaded());

    // 150 names of 20 characters: far more than a 2048-character list of section names holds.
    std::u16string text;
    // Starting at 1000 keeps every name at 16 + 4 = 20 characters. With one separator each, 150
    // names need 150 * 21 = 3150 characters, and a list cut at 2048 would lose the last ones.
    for (int k = 0; k < 150; ++k) {
        std::u16string name = u"Probe_with_long_" + platform::fromUtf8(std::to_string(1000 + k));
        text += u"[" + name + u"]\r\nX=" + platform::fromUtf8(std::to_string(k)) + u"\r\n";
    }
    writeIni(text);
    ASSERT_TRUE(probes.Load());
    ASSERT_EQ(probes.GetCount(), 150);
    EXPECT_EQ(probes.GetAt(149)->Name, u"Probe_with_long_1149");
    EXPECT_EQ(probes.GetAt(149)->X, 149.0);
    ASSERT_TRUE(probes.Save());
    // A second object reads the file afresh, so the count comes from what was saved and not from
    // the list in memory.
    CQD_TouchProbes again;
    again.Load();
    EXPECT_EQ(again.GetCount(), 150) << "a save loses none of them";
}

TEST_F(TouchProbesTest, AFailedSaveLeavesThePreviousFile)
{
    writeIni(u"[Kept]\r\nX=4.000000\r\n");
    const std::vector<uint8_t> before = readFile("QDTouchProbe.ini");
    CQD_TouchProbes probes;
    probes.Load();
    CQD_TouchProbe odd;
    odd.Set(u"two\nlines", 1, 2, 3, 0, 4, false, false);
    // Add accepts the name with a line break. The refusal comes only from Save, which must find it
    // before the old file is touched.
    ASSERT_TRUE(probes.Add(&odd));
    EXPECT_FALSE(probes.Save()) << "a name the file cannot hold";
    EXPECT_EQ(readFile("QDTouchProbe.ini"), before);

    CQD_TouchProbes elsewhere((m_Root / "no such folder" / "QDTouchProbe.ini").string());
    CQD_TouchProbe probe;
    probe.Set(u"P", 1, 2, 3, 0, 4, false, false);
    // Add also marks the list as loaded. Without it Save would already refuse for lack of a Load,
    // and the missing folder would not be what is tested.
    ASSERT_TRUE(elsewhere.Add(&probe));
    EXPECT_FALSE(elsewhere.Save()) << "an unwritable file is reported";
}

TEST_F(TouchProbesTest, ListRules)
{
    CQD_TouchProbes probes;
    // Neither Load nor Add has run yet, so Save refuses and logs the reason. This check must come
    // before the first successful Add.
    EXPECT_FALSE(probes.Save());
    EXPECT_NE(log_.find("CQD_TouchProbes::Save\nAppel a Save sans appel precedent a Load\n"), std::string::npos);
    EXPECT_FALSE(probes.Add(nullptr));
    EXPECT_NE(log_.find("CQD_TouchProbes::Add : NewProbe = NULL !\n"), std::string::npos);

    CQD_TouchProbe a, b;
    a.Set(u"Stylus", 0, 0, 0, 0, 2, false, false);
    b.Set(u"STYLUS", 1, 1, 1, 1, 3, true, false);
    ASSERT_TRUE(probes.Add(&a));
    EXPECT_TRUE(probes.IsLoaded()) << "Add sets Loaded";
    // Names are compared without regard to case, so STYLUS is a duplicate of Stylus and is refused
    // even though its values differ.
    EXPECT_FALSE(probes.Add(&b));
    EXPECT_NE(log_.find("CQD_TouchProbes::Add : Le probe a ajouter existe d\u00e9j\u00e0 !\n"), std::string::npos);
    EXPECT_EQ(probes.Find(u"stylus"), probes.GetAt(0));
    EXPECT_EQ(probes.GetAt(1), nullptr);
    EXPECT_EQ(probes.GetAt(-1), nullptr);
    EXPECT_TRUE(probes.Save()) << "a list filled by Add may be saved";

    // The refused probe only needs a new name to be accepted, and it takes index 1.
    b.Name = u"Second";
    ASSERT_TRUE(probes.Add(&b));
    probes.SetCurrentProbe(u"second");
    EXPECT_EQ(probes.GetCurrentProbeIndex(), 1);
    probes.SetCurrentProbeIndex(0);
    // The current probe is kept in the configuration by name, not by index: choosing index 0
    // stores that entry's name.
    EXPECT_EQ(QD_GetConfigCurrentProbe(), u"Stylus");
    EXPECT_EQ(probes.GetCurrentProbeIndex(), 0);
    // A name that is not in the list is stored all the same, and the index then falls back to 0.
    // Index 0 therefore does not prove that the first probe was the one chosen.
    probes.SetCurrentProbe(u"nobody");
    EXPECT_EQ(probes.GetCurrentProbeIndex(), 0);
    probes.SetCurrentProbeIndex(5);
    EXPECT_EQ(QD_GetConfigCurrentProbe(), u"nobody") << "an index without a probe stores nothing";

    EXPECT_FALSE(probes.Del(u"nobody"));
    // Deletion ignores case too, and the later entry moves down from index 1 to 0, so an index
    // held across Del may point to another probe.
    EXPECT_TRUE(probes.Del(u"STYLUS"));
    ASSERT_EQ(probes.GetCount(), 1);
    EXPECT_EQ(probes.GetAt(0)->Name, u"Second");
    probes.RemoveAll();
    EXPECT_EQ(probes.GetCount(), 0);
    // Emptying the list keeps the loaded state, unlike a newly built object.
    EXPECT_TRUE(probes.IsLoaded());
}

TEST(TouchProbeRecord, DiameterSignNameBoundsAndTrigger)
{
    // In a record the sign of the diameter carries the automatic flag: -3.0 is read as diameter
    // 3.0 with Auto set, and ToRecord puts the sign back. The ini file differs, with a separate
    // AUTO key and D kept as written.
    const CQD_TouchProbe automatic(Record("Auto", -3.0, 1));
    EXPECT_EQ(automatic.Diameter, 3.0);
    EXPECT_TRUE(automatic.Auto);
    EXPECT_TRUE(automatic.Triggered);
    QD_ProbeRecord back;
    automatic.ToRecord(back);
    EXPECT_EQ(back.diameter, -3.0);
    EXPECT_EQ(back.triggered, 1);
    EXPECT_EQ(back.x, 1.25);
    EXPECT_EQ(back.sigma, 0.004);

    // Zero counts as automatic as well, so only a positive diameter gives a fixed probe.
    const CQD_TouchProbe zero(Record("Zero", 0.0));
    EXPECT_EQ(zero.Diameter, 0.0);
    EXPECT_TRUE(zero.Auto);
    const CQD_TouchProbe fixed(Record("Fixed", 2.0));
    EXPECT_FALSE(fixed.Auto);

    // A name filling all 24 bytes, no terminator: read within the record, never past it.
    QD_ProbeRecord full = Record("", 2.0);
    std::memset(full.name, 'N', sizeof full.name);
    const CQD_TouchProbe unterminated(full);
    EXPECT_EQ(unterminated.Name, std::u16string(24, u'N'));

    CQD_TouchProbe longName;
    // The name has 25 letters. ToRecord keeps the first 20, a to t, and zeroes the other four of
    // the 24 bytes, so a longer name does not survive a round trip through a record.
    longName.Set(u"abcdefghijklmnopqrstuvwxy", 0, 0, 0, 0, 1, false, false);
    longName.ToRecord(back);
    EXPECT_STREQ(back.name, "abcdefghijklmnopqrst");
    for (size_t i = 20; i < sizeof back.name; ++i)
        EXPECT_EQ(back.name[i], 0);

    const CQD_TouchProbe accented(Record("Sonde \xE9", 2.0));
    EXPECT_EQ(accented.Name, u"Sonde \u00e9") << "8-bit names are Windows-1252";
}

} // namespace
