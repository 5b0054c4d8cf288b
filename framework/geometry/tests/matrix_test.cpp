// Rigid transform: composition, inversion, frames, comparisons and the archive form.
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/tests/archive_helpers.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Exercises the transform kept as sixteen doubles, column after column, with the translation in
// elements 12 to 14. Results are checked in three strengths: element by element within a
// tolerance, through the tolerant operator==, and byte for byte with memcmp where the exact bits
// matter. The helper here walks the expected values in storage order and does not check how many
// there are, so callers list all sixteen. The tests build their own matrices and share no state,
// so their order does not matter.
void expectElements(const CQD_Matrix& m, std::initializer_list<double> values, double tol = 1e-12)
{
    int i = 0;
    for (double v : values) {
        EXPECT_NEAR(m.m[i], v, tol) << "element " << i;
        ++i;
    }
}

} // namespace

TEST(Matrix, ArchiveOfTheIdentityIs130Bytes)
{
    const CQD_Matrix identity;
    // The archive form is a two-byte version, low byte first, then the sixteen doubles: 2 + 16 * 8
    // = 130.
    Bytes expected = {0x01, 0x00};
    const Bytes body = doublesBytes({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    expected.insert(expected.end(), body.begin(), body.end());
    ASSERT_EQ(expected.size(), 130u);
    EXPECT_EQ(serialized(identity), expected);

    CQD_Matrix m;
    // A matrix with no round values: the memory comparison below shows that loading restores the
    // exact bits, not merely close values.
    m.EulerToMatrix(1, 2, 3, 10, 20, 30);
    const Bytes stored = serialized(m);
    CQD_Matrix back;
    deserialize(back, stored);
    EXPECT_EQ(std::memcmp(back.m, m.m, sizeof m.m), 0);
    EXPECT_EQ(serialized(back), stored);

    // Another version keeps the previous matrix and reads only the version.
    Bytes v2 = stored;
    // Changes only the low version byte, so the stream still holds 128 bytes of matrix that must
    // not be taken over.
    v2[0] = 2;
    CQD_Matrix kept;
    platform::MemoryStream stream(v2);
    platform::Archive ar(platform::Archive::Mode::Load, stream);
    kept.Serialize(ar);
    EXPECT_TRUE(kept.IsIdentity());
    // Nothing is skipped on an unknown version: the stream stays at the start of the matrix body.
    EXPECT_EQ(stream.position(), 2u);
}

TEST(Matrix, ConstructionIdentityTranslationAndPoseArray)
{
    // The last four values are the fourth column: translation 5, 6, 7, then the corner element
    // 0.5.
    const double pose[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 0.5};
    const CQD_Matrix m(pose);
    EXPECT_EQ(m.m[15], 0.5); // taken as it is
    EXPECT_TRUE(m.GetTranslation() == CQD_Point(5, 6, 7));
    EXPECT_FALSE(m.IsIdentity());
    CQD_Matrix n;
    EXPECT_TRUE(n.IsIdentity());
    // The spacing of doubles just above 1 is about 2.2e-16, so 1 + 1e-15 is a different number.
    // IsIdentity sees it, although operator== would accept such a difference.
    n.m[0] = 1 + 1e-15;
    EXPECT_FALSE(n.IsIdentity());
    EXPECT_FALSE(n.IsNull());
    const double zeros[16] = {};
    EXPECT_TRUE(CQD_Matrix(zeros).IsNull());
}

TEST(Matrix, EqualityIgnoresTheBottomRowAndUsesTheZeroTolerance)
{
    CQD_Matrix a, b;
    // The bottom row is elements 3, 7, 11 and 15, spread over the storage because columns come
    // first.
    b.m[3] = 4;
    b.m[15] = 9;
    EXPECT_TRUE(a == b);
    // The tolerance is 1e-6: a shift of 5e-7 is still equal, 2e-6 is not.
    b.m[12] = 5e-7;
    EXPECT_TRUE(a == b);
    b.m[12] = 2e-6;
    EXPECT_TRUE(a != b);
}

TEST(Matrix, ProductAppliesTheRightFactorFirst)
{
    CQD_Matrix rot, move;
    rot.SetRotationZ(M_PI / 2);
    move.SetTranslation(CQD_Point(1, 0, 0));
    // The origin is first moved to (1, 0, 0), then turned a quarter to (0, 1, 0). With the factors
    // applied the other way round it would end at (1, 0, 0).
    const CQD_Point p = (rot * move) * CQD_Point(0, 0, 0);
    EXPECT_TRUE(p == CQD_Point(0, 1, 0));
    CQD_Matrix c = rot;
    c *= move;
    EXPECT_TRUE(c == rot * move);
    EXPECT_NEAR(c.Distance(rot * move), 0, 1e-15);
    EXPECT_NEAR(CQD_Matrix().Distance(move), 1, 1e-15);
}

TEST(Matrix, InversesAdjugateAndRigid)
{
    CQD_Matrix m;
    m.EulerToMatrix(10, -20, 30, 15, 70, -40);
    CQD_Matrix adj, rigid;
    // Inverse takes the adjugate without dividing by the determinant, and RigidInverse transposes
    // the rotation. For a rotation the determinant is 1, so both give the true inverse and must
    // agree.
    adj.Inverse(m);
    rigid.RigidInverse(m);
    EXPECT_TRUE((m * adj).IsNull() == false);
    EXPECT_TRUE(m * adj == CQD_Matrix());
    EXPECT_TRUE(rigid * m == CQD_Matrix());
    CQD_Matrix inPlace = m;
    inPlace.Invert();
    EXPECT_TRUE(inPlace == adj);

    // A scale of 2 tells the two methods apart. Each diagonal cofactor is 2 * 2 = 4, while the
    // transpose keeps 2; the true inverse would have 0.5. Both therefore need a rigid matrix as
    // input.
    CQD_Matrix twice;
    twice.m[0] = twice.m[5] = twice.m[10] = 2;
    twice.m[15] = 1;
    CQD_Matrix a, r;
    a.m[15] = 7; // the bottom row of the destination is kept
    a.Inverse(twice);
    r.RigidInverse(twice);
    expectElements(a, {4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 7});
    expectElements(r, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
}

TEST(Matrix, DeterminantWithRowExchange)
{
    CQD_Matrix rz;
    rz.SetRotationZ(M_PI / 2);
    // The cosine of M_PI / 2 comes out near 6e-17, not 0. Writing exact zeros forces the
    // elimination to exchange rows, and each exchange must flip the sign for the result to be +1.
    rz.m[0] = rz.m[5] = 0; // exact zero pivot
    EXPECT_DOUBLE_EQ(rz.Determinant(), 1);
    CQD_Matrix s;
    s.m[0] = 2;
    s.m[5] = 3;
    s.m[10] = 4;
    EXPECT_DOUBLE_EQ(s.Determinant(), 24);
    // With this column all zero no exchange can find a pivot, and the result must be exactly 0.
    s.m[5] = 0;
    EXPECT_EQ(s.Determinant(), 0);
}

TEST(Matrix, FramesAndRotations)
{
    CQD_Matrix f;
    // The arguments are the origin, a point on the X axis and a point that fixes the side of Y.
    EXPECT_TRUE(f.SetFrame(CQD_Point(0, 0, 0), CQD_Point(1, 0, 0), CQD_Point(0, 1, 0)));
    EXPECT_TRUE(f.IsIdentity());
    CQD_Matrix keep;
    // Starts from something other than the identity, so a refused call that reset the matrix would
    // be noticed.
    keep.SetTranslation(CQD_Point(9, 9, 9));
    const CQD_Matrix before = keep;
    // Three points on one line fix no plane, and in the next call two equal points fix no X axis.
    EXPECT_FALSE(keep.SetFrame(CQD_Point(0, 0, 0), CQD_Point(1, 0, 0), CQD_Point(3, 0, 0)));
    EXPECT_FALSE(keep.SetFrame(CQD_Point(0, 0, 0), CQD_Point(0, 0, 0), CQD_Point(3, 1, 0)));
    EXPECT_EQ(std::memcmp(keep.m, before.m, sizeof keep.m), 0);
    // X runs from (1, 1, 1) to (1, 3, 1), so it is (0, 1, 0); Y is (-1, 0, 0); Z is their cross
    // product (0, 0, 1). The origin fills the fourth column.
    EXPECT_TRUE(f.SetFrame(CQD_Point(1, 1, 1), CQD_Point(1, 3, 1), CQD_Point(0, 1, 1)));
    expectElements(f, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1});

    CQD_Matrix v;
    EXPECT_TRUE(v.SetFrameFromVector(CQD_Vector(0, 0, 1)));
    expectElements(v, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_FALSE(v.SetFrameFromVector(CQD_Vector(0, 0, 0)));
    EXPECT_TRUE(v.SetFrameFromVector(CQD_Vector(1, 2, 3)));
    // A determinant of +1 means the axes built from an oblique vector are unit length and
    // right-handed.
    EXPECT_NEAR(v.Determinant(), 1, 1e-12);

    CQD_Matrix axes;
    EXPECT_FALSE(axes.SetAxes(CQD_Vector(1, 0, 0), CQD_Vector(0, 0, 0), CQD_Vector(0, 0, 1)));
    EXPECT_TRUE(axes.IsIdentity());
    // Lengths 2, 3 and 4 are divided out, so only the directions reach the matrix.
    EXPECT_TRUE(axes.SetAxes(CQD_Vector(0, 2, 0), CQD_Vector(-3, 0, 0), CQD_Vector(0, 0, 4)));
    expectElements(axes, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

    CQD_Matrix ax;
    // The last argument true means the angle is in degrees. The point (2, 0, 0) lies one unit
    // along X from the axis, and a quarter turn puts it one unit along Y, at (1, 1, 0).
    ax.SetRotationAxis(CQD_Point(1, 0, 0), CQD_Vector(0, 0, 1), 90, true);
    EXPECT_TRUE(ax * CQD_Point(2, 0, 0) == CQD_Point(1, 1, 0));
    CQD_Matrix unchanged;
    // An axis of length 1e-5 or an angle of 1e-7 is too small to act on, and the matrix is left as
    // it was.
    unchanged.SetRotationAxis(CQD_Point(1, 0, 0), CQD_Vector(0, 0, 1e-5), 90, true);
    unchanged.SetRotationAxis(CQD_Point(1, 0, 0), CQD_Vector(0, 0, 1), 1e-7, false);
    EXPECT_TRUE(unchanged.IsIdentity());

    CQD_Matrix rx, ry;
    rx.SetRotationX(M_PI / 2);
    ry.SetRotationY(M_PI / 2);
    // Positive angles are right-handed: about X, Y goes to Z; about Y, Z goes to X.
    EXPECT_TRUE(rx * CQD_Point(0, 1, 0) == CQD_Point(0, 0, 1));
    EXPECT_TRUE(ry * CQD_Point(0, 0, 1) == CQD_Point(1, 0, 0));
}

TEST(Matrix, FloatCameraAndBufferTransforms)
{
    CQD_Matrix m;
    m.EulerToMatrix(100, 200, 300, 10, 20, 30);
    // These coordinates are exact in both float and double, so the only rounding allowed is the
    // final one from the double result to float.
    _S_fPoint f{1.25f, -3.5f, 8.0f};
    const CQD_Point exact = m * CQD_Point(1.25, -3.5, 8.0);
    m.TransformFloatPoint(f);
    EXPECT_EQ(f.x, float(exact.x));
    EXPECT_EQ(f.y, float(exact.y));
    EXPECT_EQ(f.z, float(exact.z));

    // Tag 0 differs from the default tag 1, which shows that the tag is carried over from the
    // source point.
    const CQD_CameraPoint cp(1.25, -3.5, 8.0, 0);
    const CQD_CameraPoint moved = m * cp;
    EXPECT_EQ(moved.tag, 0);
    EXPECT_TRUE(moved == exact);
    CQD_CameraPoint inPlace(cp);
    EXPECT_EQ(&QD_TransformPoint(inPlace, m), &inPlace);
    EXPECT_TRUE(inPlace == exact);
    EXPECT_EQ(inPlace.tag, 0);

    std::vector<CQD_Point> pts(3, CQD_Point(1.25, -3.5, 8.0));
    m.TransformPoints(pts.data(), pts.size());
    for (const CQD_Point& p : pts)
        EXPECT_TRUE(p == exact);
    std::vector<_S_fPoint> fs(3, _S_fPoint{1.25f, -3.5f, 8.0f});
    m.TransformFloatPoints(fs.data(), fs.size());
    EXPECT_EQ(fs[2].y, float(exact.y));

    CQD_CameraPoint a(1, 2, 3, 9), b;
    CQD_CameraPoint::Copy(b, a);
    EXPECT_TRUE(b == a);
    EXPECT_EQ(b.tag, 9);
    EXPECT_EQ(CQD_CameraPoint().tag, 1);
}

// The buffer forms (AVX2 where the processor has it) give the bits of the point-by-point forms,
// touch nothing but the coordinates, and step over camera points by their own size.
TEST(Matrix, BufferTransformsGiveThePointByPointBits)
{
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> angle(-180, 180), place(-2000, 2000);
    for (int round = 0; round < 20; ++round) {
        CQD_Matrix m;
        m.EulerToMatrix(place(rng), place(rng), place(rng), angle(rng), angle(rng), angle(rng));
        std::vector<CQD_Point> points;
        std::vector<CQD_CameraPoint> cameras;
        std::vector<_S_fPoint> floats;
        // 37 is no multiple of 4 or 8, so a loop working on whole registers also has leftover
        // points to handle.
        for (int i = 0; i < 37; ++i) {
            // Every fifth x is shrunk by 1e-9 and one z is exactly zero, to mix very different
            // magnitudes in the sums.
            const double x = place(rng) * (i % 5 ? 1 : 1e-9), y = place(rng), z = i == 7 ? 0.0 : place(rng);
            points.emplace_back(x, y, z);
            cameras.emplace_back(x, y, z, uint8_t(i));
            floats.push_back({float(x), float(y), float(z)});
        }
        // The copies must be taken before the buffer calls, which overwrite their input.
        auto expectedPoints = points;
        auto expectedCameras = cameras;
        auto expectedFloats = floats;
        for (auto& p : expectedPoints)
            m.Apply(p);
        for (auto& p : expectedCameras)
            m.Apply(p);
        for (auto& p : expectedFloats)
            m.TransformFloatPoint(p);
        m.TransformPoints(points.data(), points.size());
        m.TransformPoints(cameras.data(), cameras.size());
        m.TransformFloatPoints(floats.data(), floats.size());
        for (size_t i = 0; i < points.size(); ++i) {
            // Compares only the three adjacent coordinates, leaving out other bytes of the object.
            // Unlike ==, this also tells 0.0 from -0.0.
            EXPECT_EQ(std::memcmp(&points[i].x, &expectedPoints[i].x, 3 * sizeof(double)), 0) << round << " " << i;
            EXPECT_EQ(std::memcmp(&cameras[i].x, &expectedCameras[i].x, 3 * sizeof(double)), 0) << round << " " << i;
            EXPECT_EQ(cameras[i].tag, uint8_t(i));
            EXPECT_EQ(std::memcmp(&floats[i], &expectedFloats[i], sizeof(_S_fPoint)), 0) << round << " " << i;
        }
    }
}

TEST(Matrix, DisplayFormats)
{
    CQD_Matrix m;
    m.SetTranslation(CQD_Point(1, 2, 3));
    std::FILE* f = std::tmpfile();
    m.Display(f);
    m.DisplayXYZABC(f);
    // Both displays write to the same file, and going from writing to reading needs a
    // repositioning in between.
    std::rewind(f);
    char buf[512] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    const std::string text(buf, n);
    // A printed line is a matrix row, so it takes elements 0, 4, 8 and 12: here 1, 0, 0 and the x
    // translation 1.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "1.00000e+00    0.00000e+00    0.00000e+00    1.00000e+00    \n");
    EXPECT_NE(text.find("1.00000e+00   2.00000e+00   3.00000e+00   0.00000e+00   0.00000e+00   0.00000e+00\n"),
              std::string::npos);
    // 48 characters are three columns of 11 digits and 3 blanks, plus the first 6 of the fourth.
    EXPECT_EQ(m.DisplayText().substr(0, 48), "1.00000e+00   0.00000e+00   0.00000e+00   1.0000");
}

TEST(Matrix, DisplayMsgBoxShowsTheRows)
{
    // Must exist before the call: it answers the box with IDOK and records the request.
    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    CQD_Matrix m;
    m.SetTranslation(CQD_Point(1, 2, 3));
    m.DisplayMsgBox();
    ASSERT_EQ(boxes.count(), 1u);
    const platform::MessageBoxRequest r = boxes.requests()[0];
    EXPECT_EQ(r.caption, u"DisplayMsgBox");
    EXPECT_EQ(r.flags, platform::MB_OK);
    // A row takes 4 * 11 + 3 * 3 = 53 characters; the line end and the first number of the next
    // row make 65.
    EXPECT_EQ(r.text.substr(0, 65), u"1.00000e+00   0.00000e+00   0.00000e+00   1.00000e+00\n0.00000e+00");
}
