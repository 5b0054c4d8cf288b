// Tests of the machine axes: positions against independently built rotations, the rotary
// calibration on known circles, the machine file of every kind and the counter configuration.
#include "core/axis_machine.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "core/generic_axis_correction.h"
#include "core/tests/machine_test_support.h"
#include "core/tests/plugin_test_support.h"
#include "platform/message_box.h"

using core_test::Bytes;

namespace {

// Checks CQD_AxisMachine and CQD_Axis against references computed apart from them. Plain row-major
// matrices give the expected positions, constructed circles the expected rotary frames, and byte
// records written field by field the expected machine files. In the motion tests letters and
// placements are set first, then MapAxes, then SetAxesValues, and GetPositionMatrix comes last.
// The file tests write a machine into the data folder, read it, and compare either the fields or
// the bytes saved again; the axis correction library is shared by all machines and is closed after
// each of these tests.
constexpr double kPi = 3.141592653589793;

// Row-major 4x4 matrices of the test's own, for references independent of CQD_Matrix.
using M4 = std::array<std::array<double, 4>, 4>;

M4 identity()
{
    M4 m{};
    for (int i = 0; i < 4; ++i)
        m[i][i] = 1;
    return m;
}

M4 product(const M4& a, const M4& b)
{
    // The braces zero the result, which the loops need because they add into it. In a x b the
    // motion b acts first on a column vector.
    M4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

M4 translation(double x, double y, double z)
{
    M4 m = identity();
    // The shift sits in the last column, which becomes elements 12, 13 and 14 of a CQD_Matrix.
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
    return m;
}

M4 rotationX(double degrees)
{
    // A positive angle turns Y towards Z; at 90 degrees the element in row 2, column 1 is 1.
    const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    M4 m = identity();
    m[1][1] = c;
    m[1][2] = -s;
    m[2][1] = s;
    m[2][2] = c;
    return m;
}

M4 rotationZ(double degrees)
{
    // A positive angle turns X towards Y.
    const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    M4 m = identity();
    m[0][0] = c;
    m[0][1] = -s;
    m[1][0] = s;
    m[1][1] = c;
    return m;
}

// The column-major element order of the toolkit's matrices.
CQD_Matrix toMatrix(const M4& a)
{
    CQD_Matrix m;
    // Row r, column c goes to element 4 * c + r: row 0, column 3, the shift along X, lands in
    // element 12.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[4 * c + r] = a[r][c];
    return m;
}

void expectNear(const CQD_Matrix& actual, const M4& expected, double tolerance = 1e-9)
{
    // Compares element by element with the same index rule as toMatrix, so a failure names its row
    // and column.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[4 * c + r], expected[r][c], tolerance) << "row " << r << " column " << c;
}

// A point of the circle of centre `centre`, radius r, in the plane spanned by unit vectors u, v.
CQD_Point onCircle(const CQD_Point& centre, const CQD_Vector& u, const CQD_Vector& v, double r, double degrees)
{
    // With u and v at right angles, 0 degrees gives centre + r * u and 90 degrees centre + r * v.
    const double a = degrees * kPi / 180;
    return centre + u * (r * std::cos(a)) + v * (r * std::sin(a));
}

} // namespace

TEST(AxisMotion, LinearAxesTranslate)
{
    CQD_AxisMachine machine;
    machine.axes[0].letter = 'X';
    machine.axes[1].letter = 'Y';
    machine.axes[2].letter = 'Z';
    // Builds the table from letters to slots, so it has to run after the letters are set and
    // before any values are given.
    machine.MapAxes();
    double values[6] = {10, 20, 30, 0, 0, 0};
    machine.SetAxesValues(values);
    CQD_Matrix position;
    ASSERT_TRUE(machine.GetPositionMatrix(position));
    expectNear(position, translation(10, 20, 30));
}

TEST(AxisMotion, RotaryAxisTurnsAboutItsFrameX)
{
    CQD_Axis axis;
    axis.letter = 'A';
    axis.SetValue(90);
    // The cosine of 90 degrees computed from a rounded pi is about 6e-17 and not 0, hence the
    // tolerance; the sine rounds to exactly 1 and can be compared for equality.
    EXPECT_NEAR(axis.motion.m[5], 0, 1e-15);
    EXPECT_NEAR(axis.motion.m[10], 0, 1e-15);
    EXPECT_EQ(axis.motion.m[6], 1.0);
    EXPECT_EQ(axis.motion.m[9], -1.0);
    EXPECT_EQ(axis.value, 90.0);
    // The new angle replaces the old one: the motion is that of -30 degrees and not of 90 - 30.
    axis.SetValue(-30);
    expectNear(axis.motion, rotationX(-30));
}

TEST(AxisMotion, FiveAxisChainMatchesTheProductOfPlacementsAndMotions)
{
    // Shifts and turns are mixed on purpose, so that a product taken in the wrong order gives
    // another matrix.
    const M4 placements[5] = {
        translation(100, 0, 0),
        product(translation(0, 50, 0), rotationZ(90)),
        product(translation(0, 0, 25), rotationX(15)),
        product(translation(5, -5, 400), rotationZ(-90)),
        product(translation(0, 0, -120), product(rotationZ(30), rotationX(10))),
    };
    CQD_AxisMachine machine;
    const char letters[] = {'X', 'Y', 'Z', 'A', 'B'};
    for (int slot = 0; slot < 5; ++slot) {
        machine.axes[slot].letter = letters[slot];
        machine.axes[slot].placement = toMatrix(placements[slot]);
    }
    machine.MapAxes();
    // The sixth value belongs to no axis of this machine, so 99 must leave the position alone.
    double values[6] = {12.5, -7.25, 300, 45, -60, 99};
    machine.SetAxesValues(values);

    M4 expected = identity();
    const M4 motions[5] = {translation(12.5, 0, 0), translation(0, -7.25, 0), translation(0, 0, 300),
                           rotationX(45), rotationX(-60)};
    // Builds P0 M0 P1 M1 and so on to P4 M4: each axis is placed in the frame that the axes before
    // it have already moved.
    for (int slot = 0; slot < 5; ++slot)
        expected = product(product(expected, placements[slot]), motions[slot]);
    CQD_Matrix position;
    machine.GetPositionMatrix(position);
    expectNear(position, expected);
}

TEST(AxisMotion, ValuesGoByLetterAndProductsBySlot)
{
    CQD_AxisMachine machine;
    machine.axes[0].letter = 'Z';
    machine.axes[0].placement = toMatrix(rotationX(90));
    machine.axes[1].letter = 'X';
    machine.MapAxes();
    // axisIndex goes from letter to slot: X, the first letter, is in slot 1 and Z, the third, in
    // slot 0.
    EXPECT_EQ(machine.axisIndex[0], 1);
    EXPECT_EQ(machine.axisIndex[2], 0);
    double values[6] = {1, 2, 3, 4, 5, 6};
    // Slot 0 gets the third value and slot 1 the first; the 2 for the absent Y is dropped.
    machine.SetAxesValues(values);
    EXPECT_EQ(machine.axes[0].value, 3.0);
    EXPECT_EQ(machine.axes[1].value, 1.0);
    CQD_Matrix position;
    machine.GetPositionMatrix(position);
    // The slots decide the order of the product. The point (1, 0, 3) turned by 90 degrees about X
    // gives a position of (1, -3, 0), whereas going by letter would put the shift along X in
    // front.
    expectNear(position, product(product(rotationX(90), translation(0, 0, 3)), translation(1, 0, 0)));
}

TEST(AxisMotion, LookupsOutsideTheMachine)
{
    CQD_AxisMachine machine;
    machine.axes[2].letter = 'B';
    EXPECT_EQ(machine.GetAxis(6), nullptr);
    EXPECT_EQ(machine.GetAxis(-1), nullptr);
    EXPECT_EQ(machine.FindAxis('Q'), -1);
    // B is found as number 1 although the machine has no A, so the rotary axes are numbered by
    // letter and not by how many there are.
    EXPECT_EQ(machine.GetRotaryAxis(1), &machine.axes[2]);
    EXPECT_EQ(machine.GetRotaryAxis(3), nullptr);
    EXPECT_EQ(machine.GetLinearAxis(0), nullptr);
    // A null array changes nothing that could be compared; the call just has to return.
    machine.SetAxesValues(nullptr);
}

TEST(RotaryCalibration, KnownCircleGivesItsCentreAndAxis)
{
    // A circle of radius 80 about centre C in the plane normal to n.
    const CQD_Point centre(250, -40, 610);
    // 0.2304 + 0.36 + 0.4096 = 1, so the vector can be compared with the frame's X without
    // scaling.
    const CQD_Vector n(0.48, 0.6, 0.64); // unit length
    // 0.48 * 0.6 - 0.6 * 0.48 = 0 makes it orthogonal, but its length is about 0.77, hence the
    // Normalize.
    CQD_Vector u(0.6, -0.48, 0); // orthogonal to n
    ASSERT_TRUE(u.Normalize());
    const CQD_Vector v = n.VectorProduct(u);
    const CQD_Point a = onCircle(centre, u, v, 80, 10);
    const CQD_Point b = onCircle(centre, u, v, 80, 95);
    const CQD_Point c = onCircle(centre, u, v, 80, 200);

    CQD_Axis axis;
    // The machine passes the measured points negated.
    ASSERT_TRUE(axis.CalibrateRotary(a * -1.0, b * -1.0, c * -1.0));
    EXPECT_TRUE(axis.calibrated);
    const double* m = axis.placement.m;
    EXPECT_NEAR(m[12], centre.x, 1e-9);
    EXPECT_NEAR(m[13], centre.y, 1e-9);
    EXPECT_NEAR(m[14], centre.z, 1e-9);
    // The frame's X is the circle's normal, and the frame is a proper rotation.
    EXPECT_NEAR(m[0], n.x, 1e-12);
    EXPECT_NEAR(m[1], n.y, 1e-12);
    EXPECT_NEAR(m[2], n.z, 1e-12);
    // A determinant of -1 would betray a mirrored frame, which the checks on the normal alone
    // cannot show.
    EXPECT_NEAR(axis.placement.Determinant(), 1.0, 1e-12);
    // Every measured point lies, in the axis frame, in the plane x = 0 at the circle's radius.
    for (const CQD_Point& p : {a, b, c, onCircle(centre, u, v, 80, 300)}) {
        const CQD_Point local = axis.placementInverse * p;
        EXPECT_NEAR(local.x, 0, 1e-9);
        EXPECT_NEAR(std::hypot(local.y, local.z), 80, 1e-9);
    }
}

TEST(RotaryCalibration, NormalsAlongAndOppositeToX)
{
    // The normal is parallel to X here, so a cross product of the two is zero and cannot supply a
    // second direction for the frame.
    for (const double sign : {1.0, -1.0}) {
        const CQD_Vector u(0, 1, 0);
        const CQD_Vector v(0, 0, sign); // normal u x v = (sign, 0, 0)
        CQD_Axis axis;
        // The points are not negated here. With the centre at the origin a negation would only
        // move each point half a turn along the same circle and keep the normal.
        ASSERT_TRUE(axis.CalibrateRotary(onCircle({}, u, v, 5, 0), onCircle({}, u, v, 5, 90),
                                         onCircle({}, u, v, 5, 180)));
        EXPECT_NEAR(axis.placement.m[0], sign, 1e-12);
        EXPECT_NEAR(axis.placement.Determinant(), 1.0, 1e-12);
    }
}

TEST(RotaryCalibration, ColinearOrCoincidentPointsLeaveThePlacement)
{
    CQD_Axis axis;
    axis.placement = toMatrix(translation(1, 2, 3));
    // Set beforehand, so that the failed calibration has to clear it and cannot pass by leaving it
    // alone.
    axis.calibrated = true;
    EXPECT_FALSE(axis.CalibrateRotary({0, 0, 0}, {1, 1, 1}, {3, 3, 3}));
    EXPECT_FALSE(axis.calibrated);
    // Two equal points leave only two different ones, and these do not fix a circle.
    EXPECT_FALSE(axis.CalibrateRotary({1, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    expectNear(axis.placement, translation(1, 2, 3));
}

// The machine file, written out from its layout.

namespace {

// What the tests vary in one axis record; axisRecord fills in the rest. A letter of 0 marks a slot
// without an axis.
struct AxisFields {
    char letter;
    double value;
    int32_t plug;
    double resolution;
    int32_t inverted;
    double resolution2;
    int32_t inverted2;
};

void axisRecord(Bytes& b, const AxisFields& a, const double placement[16] = nullptr)
{
    // Stands in both matrix places of the record unless a placement is given for the second one.
    const double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    b.u8(static_cast<uint8_t>(a.letter)).matrix(id).f64(a.value).matrix(placement ? placement : id);
    b.i32(a.plug).i32(0).f64(a.resolution).i32(a.inverted).f64(a.resolution2).i32(a.inverted2);
    // The six parameters differ from each other and from axis to axis: plug 1 gives 1.5, 2.0 and
    // so on to 4.0, plug 2 gives 2.0 to 4.5. A value read from the wrong place therefore shows up.
    for (int i = 1; i <= 6; ++i)
        b.f64(i * 0.5 + a.plug);
}

Bytes axesFile(const std::u16string& text, int32_t flag2, const std::vector<AxisFields>& present,
               uint16_t version = 13)
{
    Bytes b;
    // The two values are floats widened to double, which is not the same number as 0.03 or 0.05
    // written as a double; expected values must be widened in the same way.
    b.u16(version).i32(1).i32(0).i32(flag2).i32(0).str(text).i32(1).f64(double(0.03f)).i32(1).f64(double(0.05f));
    b.i32(0).f64(1.0).i32(0);
    for (int i = 0; i < 6; ++i)
        b.f64(i);
    // The layout has six records in every case, so the slots beyond those given are written with
    // the letter 0.
    for (size_t slot = 0; slot < 6; ++slot)
        axisRecord(b, slot < present.size() ? present[slot] : AxisFields{0, 0, 0, 0, 0, 0, 0});
    return b;
}

// Gives each test an empty current folder beside the machine data, so that a file looked up in the
// wrong place is not found by chance. The old current folder must be restored at the end, as it
// belongs to the whole process.
class AxisMachineFile : public core_test::MachineFolderTest {
protected:
    void SetUp() override
    {
        core_test::MachineFolderTest::SetUp();
        ::unsetenv("QUENDA_TEST_AXIS_BEGIN");
        m_Previous = std::filesystem::current_path();
        std::filesystem::create_directories(m_Root / "cwd");
        std::filesystem::current_path(m_Root / "cwd");
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_Previous);
        // The correction library belongs to the class and not to one machine, so no machine's
        // destructor closes it and the next test would inherit it.
        CQD_AxisMachine::CloseAxisCorrection();
        core_test::MachineFolderTest::TearDown();
    }
    std::filesystem::path m_Previous;
};

// The two axes have opposite inversion flags, so both signs of both resolutions can be checked
// with one file.
const std::vector<AxisFields> kXY = {{'X', 1.5, 1, 1000, 0, 20, 1}, {'Y', -2, 2, 500, 1, 30, 0}};

} // namespace

TEST_F(AxisMachineFile, AxesMachineReadsAndSavesTheSameBytes)
{
    const std::vector<AxisFields> five = {kXY[0], kXY[1], {'Z', 3, 3, 250, 1, 1, 0}, {'A', 0, 4, 100, 0, 1, 0},
                                          {'B', 0, 5, 100, 1, 1, 1}};
    // The accented letter makes the comparison of bytes cover the text encoding as well.
    const Bytes file = axesFile(u"Machine d'essai \u00e9", 1, five);
    writeFile("axes.par", file.data);
    CQD_AxisMachine machine;
    ASSERT_TRUE(machine.ReadMachineFile(u"axes.par"));
    EXPECT_EQ(machine.kind, MachineAxes);
    EXPECT_EQ(machine.axes[2].letter, 'Z');
    EXPECT_EQ(machine.axes[2].Resolution, 250.0);
    EXPECT_EQ(machine.header.text, u"Machine d'essai \u00e9");
    ASSERT_TRUE(machine.SaveMachineFile(u"copy.par"));
    EXPECT_EQ(readFile("copy.par"), file.data);
    // No temporary file may be left beside the saved one.
    EXPECT_FALSE(exists("copy.par.tmp"));
}

TEST_F(AxisMachineFile, CounterConfigurationOfAnXYMachine)
{
    writeFile("xy.par", axesFile(u"", 0, kXY).data);
    CQD_AxisMachine machine;
    ASSERT_TRUE(machine.ReadMachineFile(u"xy.par"));
    const CounterAxisConfig& c = machine.GetCounterConfig();
    // The configuration has eight places, two more than the machine has slots.
    const int32_t enabled[8] = {1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(c.m_Enabled, enabled, sizeof enabled), 0);
    // The names are padded with blanks to the full eight characters, so the length is given
    // instead of relying on a closing zero.
    EXPECT_EQ(std::string(c.m_AxeName, 8), "XY      ");
    // The two flags work in opposite senses: X with 1000 and a clear flag gives -1000, Y with 500
    // and a set flag stays 500, but X with 20 and a set second flag gives -20.
    EXPECT_EQ(c.m_CSYNResolution[0], -1000.0); // Inverted clear: negated
    EXPECT_EQ(c.m_CSYNResolution[1], 500.0);
    // Slot 2 has no axis: its record holds a resolution of 0, yet the configuration gets 1.
    EXPECT_EQ(c.m_CSYNResolution[2], 1.0);
    EXPECT_EQ(c.m_Resolution[0], -20.0); // Inverted2 set: negated
    EXPECT_EQ(c.m_Resolution[1], 30.0);
    // The mode comes from the second argument of axesFile: 0 gives mode 2 here and 1 gives mode 1
    // in the file read below. A slot without an axis has mode 0 here.
    EXPECT_EQ(c.m_Mode[0], 2);
    EXPECT_EQ(c.m_Mode[2], 0);
    EXPECT_EQ(c.m_PlugNumber[1], 2);
    EXPECT_EQ(c.m_Param1[0], 0.5 + 1);
    EXPECT_EQ(c.m_Param4[1], 2.0 + 2);
    // Slot 3 has no axis. Its record holds 2.0 as fourth parameter, but the configuration gets
    // 0.03f in its place.
    EXPECT_EQ(c.m_Param4[3], double(0.03f));
    EXPECT_EQ(c.m_Param6[0], 3.0 + 1);
    // The file holds 2.0 as second parameter of X, but reading does not carry it into the
    // configuration.
    EXPECT_EQ(c.m_Param2[0], 0.0);
    EXPECT_EQ(c.m_HeaderText[0], 0);

    writeFile("xy1.par", axesFile(u"", 1, kXY).data);
    // The same object is read a second time, so the modes of the first file must be replaced.
    ASSERT_TRUE(machine.ReadMachineFile(u"xy1.par"));
    EXPECT_EQ(machine.GetCounterConfig().m_Mode[0], 1);
    EXPECT_EQ(machine.GetCounterConfig().m_Mode[1], 1);
}

TEST_F(AxisMachineFile, LongHeaderTextIsCutToItsField)
{
    writeFile("long.par", axesFile(std::u16string(300, u'h'), 0, kXY).data);
    CQD_AxisMachine machine;
    ASSERT_TRUE(machine.ReadMachineFile(u"long.par"));
    const CounterAxisConfig& c = machine.GetCounterConfig();
    // 300 characters go in and 254 remain; the 0 in m_Reserved2 shows that the text did not run on
    // into that field.
    EXPECT_EQ(std::strlen(c.m_HeaderText), 254u);
    EXPECT_EQ(c.m_Reserved2[0], 0);
}

TEST_F(AxisMachineFile, ControllerMachinesKeepTheirPathOnlyWhenNamed)
{
    Bytes pantec;
    pantec.u16(13).i32(3).str(u"Pantec controller").str(u"second").i32(1).i32(0).str(u"hdr").str(u"/dev/ttyS0");
    writeFile("pantec.par", pantec.data);
    CQD_AxisMachine machine;
    ASSERT_TRUE(machine.ReadMachineFile(u"pantec.par"));
    EXPECT_EQ(machine.controllerPath, u"/dev/ttyS0");
    EXPECT_EQ(std::string(machine.GetCounterConfig().m_ControllerPath), "/dev/ttyS0");
    EXPECT_EQ(std::string(machine.GetCounterConfig().m_HeaderText), "hdr");
    ASSERT_TRUE(machine.SaveMachineFile(u"pantec2.par"));
    EXPECT_EQ(readFile("pantec2.par"), pantec.data);

    Bytes simul;
    // This record has one string less than the one above: it ends after the header text, and the
    // comparison of bytes shows that saving adds no empty path.
    simul.u16(13).i32(3).str(u"3 axes machine simul. DLL").str(u"").i32(0).i32(1).str(u"");
    writeFile("simul.par", simul.data);
    CQD_AxisMachine other;
    ASSERT_TRUE(other.ReadMachineFile(u"simul.par"));
    ASSERT_TRUE(other.SaveMachineFile(u"simul2.par"));
    EXPECT_EQ(readFile("simul2.par"), simul.data);
}

TEST_F(AxisMachineFile, ArmFileGivesTheShortNameAndKeepsItsModelName)
{
    const double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    Bytes armFile;
    armFile.u16(13).i32(2).str(u"Faro Quantum").i32(1).bareMatrix(m).i32(3).i32(99);
    writeFile("arm.par", armFile.data);
    CQD_AxisMachine machine;
    ASSERT_TRUE(machine.ReadMachineFile(u"arm.par"));
    // The machine holds the short name, yet the file saved below must have Faro Quantum again, so
    // the name as read has to be kept as well.
    EXPECT_EQ(machine.name, u"FaroUSB");
    EXPECT_EQ(machine.arm.scannerSerial, 99);
    ASSERT_TRUE(machine.SaveMachineFile(u"arm2.par"));
    EXPECT_EQ(readFile("arm2.par"), armFile.data);
}

TEST_F(AxisMachineFile, OldVersionsReadNothingAndNewerReadAs13)
{
    Bytes old;
    // The file says kind 2, but nothing after the version is taken from it: the read succeeds and
    // the machine keeps its defaults.
    old.u16(11).i32(2);
    writeFile("old.par", old.data);
    CQD_AxisMachine machine;
    EXPECT_TRUE(machine.ReadMachineFile(u"old.par"));
    EXPECT_EQ(machine.kind, MachineAxes);
    EXPECT_EQ(machine.FindAxis('X'), -1);

    Bytes newer = axesFile(u"", 0, kXY, 14);
    writeFile("v14.par", newer.data);
    CQD_AxisMachine machine14;
    ASSERT_TRUE(machine14.ReadMachineFile(u"v14.par"));
    // An empty name saves over the file that the machine was read from.
    ASSERT_TRUE(machine14.SaveMachineFile(u""));
    // The first byte is the low byte of the version, so 14 becoming 13 is the only difference
    // allowed.
    newer.data[0] = 13;
    EXPECT_EQ(readFile("v14.par"), newer.data);
}

TEST_F(AxisMachineFile, UnreadableFilesFail)
{
    CQD_AxisMachine machine;
    EXPECT_FALSE(machine.ReadMachineFile(u"missing.par"));
    writeFile("empty.par", {});
    EXPECT_FALSE(machine.ReadMachineFile(u"empty.par"));
    Bytes cut = axesFile(u"", 0, kXY);
    // Nine bytes take away the last parameter and one byte of the parameter before it, so the file
    // ends inside a number.
    cut.data.erase(cut.data.end() - 9, cut.data.end());
    writeFile("cut.par", cut.data);
    EXPECT_FALSE(machine.ReadMachineFile(u"cut.par"));
    // No name and no current machine.
    EXPECT_FALSE(machine.ReadMachineFile(u""));
}

TEST_F(AxisMachineFile, CurrentMachineIsReadAndMadeCurrent)
{
    writeFile("xy.par", axesFile(u"", 0, kXY).data);
    CQD_AxisMachine machine;
    // A machine that was never read has no file name to make current.
    EXPECT_FALSE(machine.MakeCurrent());
    ASSERT_TRUE(machine.ReadMachineFile(u"xy.par"));
    ASSERT_TRUE(machine.MakeCurrent());
    CQD_AxisMachine current;
    ASSERT_TRUE(current.ReadMachineFile(u""));
    EXPECT_EQ(current.fileName, u"xy.par");
}

TEST_F(AxisMachineFile, SaveWithoutNameOrWritableFolderFails)
{
    CQD_AxisMachine machine;
    EXPECT_FALSE(machine.SaveMachineFile(u""));
    // Answers the message box that the second save shows when it cannot create its file, and
    // counts it, so the test does not wait for a user.
    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    EXPECT_FALSE(machine.SaveMachineFile(u"no/such/folder.par"));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_NE(boxes.lastText().find(u"Unable to create the file"), std::u16string::npos);
}

TEST_F(AxisMachineFile, PositionsFileCalibratesTheRotaryAxesAndRewritesTheMachine)
{
    const std::vector<AxisFields> axes = {kXY[0], kXY[1], {'Z', 0, 3, 1, 0, 1, 0}, {'A', 0, 4, 1, 0, 1, 0},
                                          {'B', 0, 5, 1, 0, 1, 0}};
    const Bytes file = axesFile(u"", 0, axes);
    writeFile("five.par", file.data);
    // Slot 3 turns about the machine's Y axis through (100, 0, 50); slot 4 about Z through (0, 30, 0).
    const std::string positions = "180 0 50\n100 0 130\n20 0 50\n40 30 7\n0 70 7\n-40 30 7\n";
    // Only the machine's own folder counts, never the process's current one.
    std::ofstream("positionnements.txt") << positions;
    {
        CQD_AxisMachine machine;
        ASSERT_TRUE(machine.ReadMachineFile(u"five.par"));
        EXPECT_FALSE(machine.axes[3].calibrated);
        EXPECT_EQ(readFile("five.par"), file.data);
    }
    std::filesystem::remove("positionnements.txt");
    // Written where the machine lives, with CRLF line ends as a file made elsewhere may have.
    std::string crlf;
    for (const char c : positions)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the machine reads it.
    std::ofstream(dataFolder() / "positionnements.txt") << crlf;
    CQD_AxisMachine machine;
    ASSERT_TRUE(machine.ReadMachineFile(u"five.par"));
    const CQD_Axis& a3 = machine.axes[3];
    EXPECT_TRUE(a3.calibrated);
    // The first and third points, (180, 0, 50) and (20, 0, 50), are the ends of a diameter, and
    // their middle is (100, 0, 50).
    EXPECT_NEAR(a3.placement.m[12], 100, 1e-9);
    EXPECT_NEAR(a3.placement.m[14], 50, 1e-9);
    EXPECT_NEAR(std::abs(a3.placement.m[1]), 1, 1e-12); // frame X along the machine's Y
    // Slot 4 is placed relative to slot 3: P3 x P4 is the circle's own frame.
    const CQD_Matrix chained = a3.placement * machine.axes[4].placement;
    // Here the middle of (40, 30, 7) and (-40, 30, 7) counts, which is x = 0 and y = 30.
    EXPECT_NEAR(chained.m[12], 0, 1e-9);
    EXPECT_NEAR(chained.m[13], 30, 1e-9);
    // The absolute value accepts a normal that points either way along Z.
    EXPECT_NEAR(std::abs(chained.m[2]), 1, 1e-12);
    EXPECT_TRUE(machine.axes[4].calibrated);
    // The machine file now holds the calibrated placements.
    const std::vector<uint8_t> calibrated = readFile("five.par");
    EXPECT_NE(calibrated, file.data);
    // Read again with the file still there: nothing changes, so the machine file is not rewritten.
    const auto stamp = std::filesystem::last_write_time(dataFolder() / "five.par");
    // Set back by an hour, so that a rewrite would show even where the file system's clock is
    // coarse.
    std::filesystem::last_write_time(dataFolder() / "five.par", stamp - std::chrono::hours(1));
    CQD_AxisMachine again;
    ASSERT_TRUE(again.ReadMachineFile(u"five.par"));
    EXPECT_TRUE(again.axes[3].calibrated);
    EXPECT_EQ(std::filesystem::last_write_time(dataFolder() / "five.par"), stamp - std::chrono::hours(1));
    EXPECT_EQ(readFile("five.par"), calibrated);
    CQD_AxisMachine reread;
    // Without the positions file the calibration can only come from the machine file. The doubles
    // are stored in full, so the placement is compared for equality.
    std::filesystem::remove(dataFolder() / "positionnements.txt");
    ASSERT_TRUE(reread.ReadMachineFile(u"five.par"));
    EXPECT_TRUE(reread.axes[3].calibrated);
    EXPECT_EQ(reread.axes[4].placement.m[13], machine.axes[4].placement.m[13]);
}

TEST_F(AxisMachineFile, AnIncompletePositionsFileIsNotApplied)
{
    // A placement that no calibration here would give, so the 7 found later proves that the stored
    // one was kept.
    const double placed[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};
    Bytes b;
    b.u16(13).i32(1).i32(0).i32(0).i32(0).str(u"").i32(1).f64(double(0.03f)).i32(1).f64(double(0.05f));
    b.i32(0).f64(1.0).i32(0);
    for (int i = 0; i < 6; ++i)
        b.f64(0);
    for (int slot = 0; slot < 6; ++slot)
        axisRecord(b, {slot == 3 ? 'A' : (slot == 4 ? 'B' : char(0)), 0, 0, 1, 0, 1, 0}, slot == 3 ? placed : nullptr);
    writeFile("short.par", b.data);
    // Missing lines, a missing number, a word in place of a number: each leaves the machine as stored.
    for (const char* positions :
         {"180 0 50\n100 0 130\n20 0 50\n", "180 0 50\n100 0 130\n20 0 50\n40 30 7\n0 70 7\n-40 30\n",
          "180 0 50\n100 x 130\n20 0 50\n40 30 7\n0 70 7\n-40 30 7\n", ""}) {
        // The first text has three good points for slot 3 and still changes nothing: the six
        // points count together or not at all.
        std::ofstream(dataFolder() / "positionnements.txt") << positions;
        CQD_AxisMachine machine;
        ASSERT_TRUE(machine.ReadMachineFile(u"short.par"));
        EXPECT_FALSE(machine.axes[3].calibrated) << positions;
        EXPECT_EQ(machine.axes[3].placement.m[12], 7.0) << positions;
        EXPECT_EQ(readFile("short.par"), b.data) << positions;
    }
}

TEST_F(AxisMachineFile, AxisCorrectionCorrectsEverySetOfValues)
{
    writeFile("xy.par", axesFile(u"", 0, kXY).data);
    CQD_AxisMachine machine;
    ASSERT_TRUE(machine.ReadMachineFile(u"xy.par"));
    ASSERT_NE(CQD_AxisMachine::GetAxisCorrection(), nullptr);
    // The test library adds this value on top of its step: 10 + 1 + 0.25 = 11.25, and 20 becomes
    // 21.25 in the same way.
    machine.correction[0] = 0.25;
    double values[6] = {10, 20, 30, 0, 0, 0};
    machine.SetAxesValues(values);
    EXPECT_EQ(values[0], 11.25); // corrected in place by the test library's step of 1
    CQD_Matrix position;
    machine.GetPositionMatrix(position);
    EXPECT_EQ(position.m[12], 11.25);
    EXPECT_EQ(position.m[13], 21.25);

    // A temporary machine going away leaves the correction of the machine that scans.
    { CQD_AxisMachine temporary; }
    EXPECT_NE(CQD_AxisMachine::GetAxisCorrection(), nullptr);
}

TEST_F(AxisMachineFile, CorrectionThatRefusesToBeginIsDropped)
{
    ::setenv("QUENDA_TEST_AXIS_BEGIN", "-1", 1);
    writeFile("xy.par", axesFile(u"", 0, kXY).data);
    CQD_AxisMachine machine;
    ASSERT_TRUE(machine.ReadMachineFile(u"xy.par"));
    ::unsetenv("QUENDA_TEST_AXIS_BEGIN");
    EXPECT_EQ(CQD_AxisMachine::GetAxisCorrection(), nullptr);
    // A refused correction is unloaded as well and not just left unused.
    EXPECT_FALSE(core_test::isLoaded(core_test::binFolder() + "/QDAxisCorrection.so"));
    double values[6] = {10, 20, 30, 0, 0, 0};
    machine.SetAxesValues(values);
    // With the correction gone the value stays at 10, where the test above ended at 11.25.
    EXPECT_EQ(values[0], 10.0);
}

TEST_F(AxisMachineFile, ApplyCounterConfigTakesLettersBySlot)
{
    writeFile("xy.par", axesFile(u"", 0, kXY).data);
    CQD_AxisMachine machine;
    ASSERT_TRUE(machine.ReadMachineFile(u"xy.par"));
    CounterAxisConfig& c = machine.GetCounterConfig();
    // The slot had no axis before; writing a letter into the configuration is enough to create
    // one, and m_Enabled follows when the configuration is fetched again.
    c.m_AxeName[2] = 'Z';
    c.m_Param1[2] = 42;
    c.m_Param2[0] = 7;
    ASSERT_TRUE(machine.ApplyCounterConfig());
    EXPECT_EQ(machine.axes[2].letter, 'Z');
    EXPECT_EQ(machine.axes[2].Param[0], 42.0);
    // The second parameter, which reading a file leaves at 0 in the configuration, does reach the
    // axis on this way back.
    EXPECT_EQ(machine.axes[0].Param[1], 7.0);
    EXPECT_EQ(machine.GetCounterConfig().m_Enabled[2], 1);
}
