// Tests of CQD_Fusion: camera model, model detection, fusion with the gap map, tuning file and map archive.
#include "framework/scandata/qd_fusion.h"

#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

// Checks the merging of two camera lines into one profile against results worked out here by
// separate code. Camera coefficients are fitted from four corner pairs and packed for Configure,
// which has to come before any point is placed, because recordAt measures radius and angle from
// the configured fusion's centre. The placed points go to Fuse as camera lines, and its output is
// compared with their plane positions and with the gap map. The fixture points the settings lookup
// at an empty folder through an environment variable, state shared by the whole process. The later
// tests cover the settings file, the byte form of the map, the log and the settings path.
constexpr double pi = 3.14159265358979323846;

// The camera model written out independently: a0..a7 from four image-to-plane correspondences.
struct Homography {
    // The ninth coefficient is fixed at 1: U = (a0 C + a1 L + a2) / w and V = (a3 C + a4 L + a5) /
    // w, with w = a6 C + a7 L + 1.
    double a[8];
};

// Each pair gives two linear equations, so four pairs determine the eight unknowns, solved by
// Gauss-Jordan elimination. Precondition: no three of the points lie on one line, since the pivots
// are divided by without a test for zero.
Homography fitHomography(const double image[4][2], const double plane[4][2])
{
    double m[8][9] = {};
    for (int n = 0; n < 4; ++n) {
        const double L = image[n][0], C = image[n][1], U = plane[n][0], V = plane[n][1];
        double* r = m[2 * n];
        // U * w = a0 C + a1 L + a2, rearranged so that U stands alone on the right, in column 8.
        // The row for V below uses columns 3 to 5 in the same way.
        r[0] = C, r[1] = L, r[2] = 1, r[6] = -C * U, r[7] = -L * U, r[8] = U;
        r = m[2 * n + 1];
        r[3] = C, r[4] = L, r[5] = 1, r[6] = -C * V, r[7] = -L * V, r[8] = V;
    }
    for (int c = 0; c < 8; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 8; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c]))
                pivot = r;
        // The swap is needed, not just a gain in precision: row 1 is a V row with 0 in column 1,
        // so without it the second step would divide by zero.
        std::swap(m[c], m[pivot]);
        // Rows above the pivot are cleared as well as those below, so only the diagonal remains
        // and no back substitution is needed.
        for (int r = 0; r < 8; ++r)
            if (r != c) {
                const double f = m[r][c] / m[c][c];
                for (int k = c; k < 9; ++k)
                    m[r][k] -= f * m[c][k];
            }
    }
    Homography h;
    for (int c = 0; c < 8; ++c)
        h.a[c] = m[c][8] / m[c][c];
    return h;
}

void toPlane(const Homography& h, double L, double C, double& U, double& V)
{
    const double* a = h.a;
    const double w = a[6] * C + a[7] * L + 1;
    U = (a[0] * C + a[1] * L + a[2]) / w;
    V = (a[3] * C + a[4] * L + a[5]) / w;
}

// The inverse of toPlane for one plane point. Multiplying by w makes both equations linear in C
// and L, and Cramer's rule solves the pair; det must not be zero.
void toImage(const Homography& h, double U, double V, double& L, double& C)
{
    const double* a = h.a;
    // The equation for U becomes (a0 - a6 U) C + (a1 - a7 U) L = U - a2, and the one for V has the
    // same form.
    const double m11 = a[0] - a[6] * U, m12 = a[1] - a[7] * U, m21 = a[3] - a[6] * V, m22 = a[4] - a[7] * V;
    const double det = m11 * m22 - m12 * m21;
    C = ((U - a[2]) * m22 - m12 * (V - a[5])) / det;
    L = (m11 * (V - a[5]) - (U - a[2]) * m21) / det;
}

// Pairs of (L, C) around the rectangle L 31..605, C 127..840. The order has to match that of the
// plane corners in trapezium, because fitHomography pairs them by index.
const double imageCorners[4][2] = {{31, 127}, {31, 840}, {605, 840}, {605, 127}};

// A trapezium field whose image rows are rays from a point at U = apex on the V = 0 axis: the far
// side at U = -halfLength has length farSide; the side near the apex is shorter.
Homography trapezium(double farSide, double halfLength, double apex, double shiftU = 0, double shiftV = 0)
{
    // Half widths shrink in proportion to the distance from the apex. For 27, 40 and 420 this
    // gives 13.5 * 380 / 460 = 11.15. The apex must lie beyond halfLength, or the near side
    // vanishes or flips.
    const double h = farSide / 2, near = h * (apex - halfLength) / (apex + halfLength);
    // A rising C therefore runs towards the apex, and a rising L runs from high V to low V.
    const double plane[4][2] = {{-halfLength + shiftU, h + shiftV},
                                {halfLength + shiftU, near + shiftV},
                                {halfLength + shiftU, -near + shiftV},
                                {-halfLength + shiftU, -h + shiftV}};
    return fitHomography(imageCorners, plane);
}

// Configure reads one flat array: all of camera 1's coefficients first, then all of camera 2's.
std::vector<double> coefficientsOf(const Homography& one, const Homography& two)
{
    std::vector<double> c(one.a, one.a + 8);
    c.insert(c.end(), two.a, two.a + 8);
    return c;
}

// A test folder for "QFUSION.INI", named by the environment variable for the test's duration.
class FusionIniFolder {
public:
    // The new folder is empty, so until write is called the lookup finds no settings file.
    FusionIniFolder()
    {
        char pattern[] = "/tmp/quenda-fusion-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        ::setenv("QUENDA_FUSION_INI_DIR", folder_.c_str(), 1);
    }
    // The variable is removed, not set back to an earlier value, so two of these objects must not
    // overlap in time.
    ~FusionIniFolder()
    {
        ::unsetenv("QUENDA_FUSION_INI_DIR");
        std::filesystem::remove_all(folder_);
    }
    void write(const std::string& text) const { std::ofstream(folder_ + "/QFUSION.INI") << text; }

private:
    std::string folder_;
};

class FusionTest : public ::testing::Test {
protected:
    // Every test starts without a tuning file, so the defaults hold.
    FusionIniFolder ini_;
    // Only the address matters: Fuse gives no result for a null context, as a later test shows.
    int context_ = 0;
};

// L and C are floats, as handed to the camera line; the other fields are doubles worked back from
// those floats.
struct PlaneRecord {
    float L, C;
    double U, V, radius, angle;
};

// The image point (as floats) for a plane point at (radius, angle from the reference) around the
// fusion's centre, with the plane position the image point really has.
PlaneRecord recordAt(const CQD_Fusion& fusion, const Homography& h, double radius, double angle)
{
    const double theta = fusion.GetReferenceAngle() + angle;
    double L = 0, C = 0;
    toImage(h, fusion.GetCentreU() + radius * std::cos(theta), fusion.GetCentreV() + radius * std::sin(theta), L, C);
    // Rounding to float moves the point a little, so its plane position is computed again from the
    // rounded values. Comparing with the requested radius and angle would break the 1e-9
    // tolerances.
    PlaneRecord r{float(L), float(C), 0, 0, 0, 0};
    toPlane(h, r.L, r.C, r.U, r.V);
    r.radius = std::hypot(r.U - fusion.GetCentreU(), r.V - fusion.GetCentreV());
    r.angle = std::atan2(r.V - fusion.GetCentreV(), r.U - fusion.GetCentreU()) - fusion.GetReferenceAngle();
    // Map angles count upwards from the reference, so a negative difference gains one turn: -0.1
    // becomes about 6.183.
    if (r.angle < 0)
        r.angle += 2 * pi;
    return r;
}

// Only the image coordinates go in. The plane fields stay behind for the expectations, so Fuse has
// to find them by itself.
CQD_ListLC lineOf(const std::vector<PlaneRecord>& records)
{
    CQD_ListLC line;
    for (const PlaneRecord& r : records)
        line.Add({r.L, r.C});
    return line;
}

// The bilinear weight of map node (i, j) at (radius, angle), from the nodes' own coordinates.
double nodeWeight(const CQD_Fusion& f, int i, int j, double radius, double angle)
{
    const QD_FusionMapNode* n = f.GetMapCell(i, j);
    // The steps are taken from the first two nodes of each axis, so the map must be evenly spaced
    // and have at least two nodes each way.
    const double dr = f.GetMapCell(1, 0)->radius - f.GetMapCell(0, 0)->radius;
    const double dt = f.GetMapCell(0, 1)->angle - f.GetMapCell(0, 0)->angle;
    // Each factor falls from 1 at the node to 0 one step away. A point a quarter step off in
    // radius and half a step off in angle gets 0.75 * 0.5 = 0.375.
    const double wr = 1 - std::fabs(radius - n->radius) / dr, wt = 1 - std::fabs(angle - n->angle) / dt;
    // The signs are tested before multiplying, because two negative factors would give a positive
    // weight to a node far from the point.
    return wr < 0 || wt < 0 ? 0 : wr * wt;
}

} // namespace

TEST_F(FusionTest, ImageToPlaneAndPlaneToImageInvertEachOther)
{
    // A fixed seed makes a failing trial repeat in the next run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> small(-1e-4, 1e-4), unit(-1, 1);
    for (int trial = 0; trial < 50; ++trial) {
        double c[16];
        for (int k = 0; k < 2; ++k) {
            double* a = c + 8 * k;
            // a0 and a4 stay well above the cross terms, at least 0.06 and 0.03 against 0.01, so
            // the mapping can be inverted. With a6 and a7 within 1e-4, w stays above 0.85 over the
            // whole image.
            a[0] = 0.08 + 0.02 * unit(random), a[1] = 0.01 * unit(random), a[2] = 10 * unit(random);
            a[3] = 0.01 * unit(random), a[4] = 0.05 + 0.02 * unit(random), a[5] = 10 * unit(random);
            a[6] = small(random), a[7] = small(random);
        }
        CQD_Fusion fusion(&context_, 100, 0);
        // Sizes of 0 and a null seed ask for the default map.
        ASSERT_TRUE(fusion.Configure(8, c, 0, 0, nullptr));
        for (int n = 0; n < 20; ++n) {
            const double L = 31 + 574 * (unit(random) + 1) / 2, C = 127 + 713 * (unit(random) + 1) / 2;
            for (int k = 0; k < 2; ++k) {
                double U = 0, V = 0, L2 = 0, C2 = 0;
                fusion.ImageToPlane(k, L, C, U, V);
                double eU = 0, eV = 0;
                toPlane(Homography{{c[8 * k], c[8 * k + 1], c[8 * k + 2], c[8 * k + 3], c[8 * k + 4], c[8 * k + 5],
                                    c[8 * k + 6], c[8 * k + 7]}},
                        L, C, eU, eV);
                EXPECT_NEAR(U, eU, 1e-9);
                EXPECT_NEAR(V, eV, 1e-9);
                ASSERT_TRUE(fusion.PlaneToImage(k, U, V, L2, C2));
                // The tolerance is wider than for the plane values, since one plane unit spans
                // tens of pixels here and rounding errors grow by the same factor.
                EXPECT_NEAR(L2, L, 1e-7);
                EXPECT_NEAR(C2, C, 1e-7);
            }
        }
    }
}

TEST_F(FusionTest, SmallPlaneOperations)
{
    // The point comes first, then the centre. (1, -3) seen from (1, 1) points straight down and
    // gives 3 pi / 2, so results run from 0 up to 2 pi, not from -pi to pi as with atan2. A point
    // on the centre gives 0.
    EXPECT_DOUBLE_EQ(CQD_Fusion::PolarAngle(1, 1, 1, 1), 0);
    EXPECT_DOUBLE_EQ(CQD_Fusion::PolarAngle(1, 3, 1, 1), pi / 2);
    EXPECT_DOUBLE_EQ(CQD_Fusion::PolarAngle(1, -3, 1, 1), 3 * pi / 2);
    EXPECT_DOUBLE_EQ(CQD_Fusion::PolarAngle(0, 0, 1, 0), pi);
    EXPECT_DOUBLE_EQ(CQD_Fusion::PolarAngle(2, 0, 1, 1), 7 * pi / 4);

    const double candidates[4][2] = {{3, 0}, {0, 2}, {-2, 0}, {0, 5}};
    const double origin[2] = {0, 0};
    EXPECT_EQ(CQD_Fusion::NearestOfFour(candidates, origin), 1); // 2 beats 3 and 5; ties keep the earlier

    // Rows whose directions are (L, 1): atan between them; perpendicular rows give pi / 2.
    const double b[6] = {1, 0, 0, 1, 0, 0};
    // Rows 0 and 1 have the directions (0, 1) and (1, 1), which are 45 degrees apart.
    EXPECT_NEAR(CQD_Fusion::RowAngle(b, 0, 1), pi / 4, 1e-15);
    const double perpendicular[6] = {1, 0, 0, 1, 0, 0}; // (L, 1): L1 = 1, L2 = -1 gives dot 0
    EXPECT_DOUBLE_EQ(CQD_Fusion::RowAngle(perpendicular, 1, -1), pi / 2);
    double U = 0, V = 0;
    // Every row now has the direction (1, 1) whatever L is, so the rows have no common point to
    // return.
    const double parallel[6] = {0, 1, 0, 1, 0, 0};
    EXPECT_FALSE(CQD_Fusion::RowLinesPoint(parallel, U, V));
}

TEST_F(FusionTest, ModelDetectionFromTheNearSide)
{
    struct Case {
        double farSide;
        CQD_Fusion::Model model;
        double gapLimit, shift;
    } cases[] = {
        {27, CQD_Fusion::modelTMS61, 0.4, 407.6},
        {70, CQD_Fusion::modelTMS181, 0.7, 552.6},
        {50, CQD_Fusion::modelUnknown, 0.4, 0}, // unrecognised: the stricter limit, no source shift
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.farSide);
        // The length grows with the far side, 43.2 for 27 and 112 for 70, and stays below the apex
        // distance of 400, so each field keeps a near side.
        const Homography h = trapezium(c.farSide, 1.6 * c.farSide, 400);
        // Both cameras get the same coefficients, so their shared field is simply the field of
        // one.
        const std::vector<double> coefficients = coefficientsOf(h, h);
        CQD_Fusion fusion(&context_, 100, 0);
        ASSERT_TRUE(fusion.Configure(8, coefficients.data(), 0, 0, nullptr));
        EXPECT_EQ(fusion.GetModel(), c.model);
        EXPECT_EQ(fusion.GetAxisCase(), CQD_Fusion::uIncreasing);
        EXPECT_DOUBLE_EQ(fusion.GetGapLimitInUse(), c.gapLimit);
        // The field centre is the mean of the corners, (0, 0); the source lies towards higher U.
        EXPECT_NEAR(fusion.GetCentreU(), c.shift, 1e-9);
        EXPECT_NEAR(fusion.GetCentreV(), 0, 1e-9);
    }
}

TEST_F(FusionTest, SharedFieldOfShiftedCamerasAndSourceModes)
{
    // Camera 2's whole field is moved, its apex included, so the shift shows up in both the shared
    // field and the point where the rows meet.
    const Homography one = trapezium(27, 40, 420), two = trapezium(27, 40, 420, 0.3, 0.5);
    const std::vector<double> coefficients = coefficientsOf(one, two);
    CQD_Fusion laser(&context_, 100, 0);
    ASSERT_TRUE(laser.Configure(8, coefficients.data(), 0, 0, nullptr));
    EXPECT_EQ(laser.GetModel(), CQD_Fusion::modelTMS61);
    // The shared centre takes half of each shift, 0.15 and 0.25, and the fixed distance of the
    // detected model is then added along U.
    EXPECT_NEAR(laser.GetCentreU(), 0.15 + 407.6, 1e-9);
    EXPECT_NEAR(laser.GetCentreV(), 0.25, 1e-9);
    // Image rows run from high V (L = 31) to low V; camera 2's field is 0.5 mm higher, so camera 1
    // loses rows at its bottom and camera 2 at its top.
    float w1[4], w2[4];
    laser.GetWindow(0, w1);
    laser.GetWindow(1, w2);
    // A window holds the low L, the low C, the high L and the high C, in that order.
    EXPECT_FLOAT_EQ(w1[0], 31);
    EXPECT_LT(w1[2], 605);
    EXPECT_GT(w2[0], 31);
    EXPECT_FLOAT_EQ(w2[2], 605);

    // Source mode 1: the mean of the points where each camera's rows meet, (420, 0) and (420.3, 0.5).
    CQD_Fusion rows(&context_, 100, 1);
    ASSERT_TRUE(rows.Configure(8, coefficients.data(), 0, 0, nullptr));
    // This mode does not use the model's fixed distance, which would give 407.75 here.
    EXPECT_NEAR(rows.GetCentreU(), 420.15, 1e-6);
    EXPECT_NEAR(rows.GetCentreV(), 0.25, 1e-6);
}

TEST_F(FusionTest, FusesBracketedRecordsHalfWayAndLearnsTheGap)
{
    const Homography h = trapezium(27, 40, 420);
    const std::vector<double> coefficients = coefficientsOf(h, h);
    CQD_Fusion fusion(&context_, 100, 0);
    ASSERT_TRUE(fusion.Configure(8, coefficients.data(), 0, 0, nullptr));
    // The offsets below are fractions of the row angle; at zero all three points would share one
    // ray and nothing would be bracketed.
    ASSERT_GT(fusion.GetRowAngle(), 0);

    // Camera 1's point at radius R; camera 2's two points just either side of its ray, on a
    // chord that the ray meets 0.3 mm further out.
    const double R = 0.5 * (fusion.GetRadiusMin() + fusion.GetRadiusMax()), angle = 0.37 * fusion.GetAngleMax();
    const double delta = 0.3 * fusion.GetRowAngle();
    const PlaneRecord p = recordAt(fusion, h, R, angle);
    // A chord between two points at the same radius crosses the middle ray at that radius times
    // cos(delta). Dividing by the cosine puts the crossing at p.radius + 0.3.
    const double chordRadius = (p.radius + 0.3) / std::cos(delta);
    const PlaneRecord a = recordAt(fusion, h, chordRadius, p.angle - delta);
    const PlaneRecord b = recordAt(fusion, h, chordRadius, p.angle + delta);
    const CQD_ListLC line1 = lineOf({p}), line2 = lineOf({a, b});

    // The expected gap along p's ray to the chord a-b, from the float image points.
    const double du = std::cos(fusion.GetReferenceAngle() + p.angle), dv = std::sin(fusion.GetReferenceAngle() + p.angle);
    const double eu = b.U - a.U, ev = b.V - a.V, ru = a.U - fusion.GetCentreU(), rv = a.V - fusion.GetCentreV();
    // The ray from the centre is cut with the line through a and b by cross products. (du, dv) has
    // length 1, so the quotient is a radius, and taking off p's own radius leaves the gap.
    const double w = (ru * ev - eu * rv) / (du * ev - eu * dv) - p.radius;
    ASSERT_NEAR(w, 0.3, 1e-3);

    uint8_t quality = 0;
    std::unique_ptr<CQD_ListPoint> out(fusion.Fuse(&line1, &line2, &quality));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->GetSize(), 3u);
    // The quality byte is the gap as a share of the 0.4 limit, rounded: 0.3 * 255 / 0.4 = 191.25
    // gives about 191, so larger gaps give larger values.
    EXPECT_EQ(quality, uint8_t(std::floor(w * 255 / 0.4 + 0.5)));

    // Sorted by angle: a, p, b. p moved out by w / 2 along its ray.
    const CQD_CameraPoint* points = out->GetBlock();
    // The tag is the number of the camera the point came from.
    EXPECT_EQ(points[1].tag, 1);
    const double theta = fusion.GetReferenceAngle() + p.angle;
    EXPECT_NEAR(points[1].x, fusion.GetCentreU() + (p.radius + w / 2) * std::cos(theta), 1e-9);
    EXPECT_NEAR(points[1].y, fusion.GetCentreV() + (p.radius + w / 2) * std::sin(theta), 1e-9);
    EXPECT_DOUBLE_EQ(points[1].z, 0);

    // The four nodes around p learned w with their bilinear weights; the rest of the map is untouched.
    double learnedTotal = 0;
    for (int j = 0; j < fusion.GetAngleNodes(); ++j)
        for (int i = 0; i < fusion.GetRadiusNodes(); ++i) {
            const QD_FusionMapNode* node = fusion.GetMapCell(i, j);
            const double weight = nodeWeight(fusion, i, j, p.radius, p.angle);
            EXPECT_NEAR(node->gap, weight * w, 1e-12) << i << "," << j;
            // The count goes up by a whole 1 at each touched node, while the gap takes only its
            // weighted share.
            EXPECT_EQ(node->count, weight > 0 ? 1 : 0) << i << "," << j;
            learnedTotal += node->gap;
        }
    // The four bilinear weights add up to 1, so the shares add up to the full gap.
    EXPECT_NEAR(learnedTotal, w, 1e-12);

    // a comes first and has no pair in a fresh cell: it stays. b, after p, sits in a learned cell
    // and moves by the map's gap (camera 2 inwards).
    EXPECT_EQ(points[0].tag, 2);
    EXPECT_NEAR(points[0].x, a.U, 1e-9);
    EXPECT_NEAR(points[0].y, a.V, 1e-9);
    for (int n : {2}) {
        const PlaneRecord& r = n == 0 ? a : b;
        double v = 0;
        for (int j = 0; j < fusion.GetAngleNodes(); ++j)
            for (int i = 0; i < fusion.GetRadiusNodes(); ++i)
                v += nodeWeight(fusion, i, j, r.radius, r.angle) * fusion.GetMapCell(i, j)->gap;
        const double t = fusion.GetReferenceAngle() + r.angle;
        EXPECT_EQ(points[n].tag, 2);
        EXPECT_NEAR(points[n].x, fusion.GetCentreU() + (r.radius - v / 2) * std::cos(t), 1e-9);
        EXPECT_NEAR(points[n].y, fusion.GetCentreV() + (r.radius - v / 2) * std::sin(t), 1e-9);
    }
}

TEST_F(FusionTest, GapsBeyondTheLimitOrPairsTooFarApartAreNotFused)
{
    const Homography h = trapezium(27, 40, 420);
    const std::vector<double> coefficients = coefficientsOf(h, h);
    struct Case {
        double gap, spread; // spread in row angles either side
        size_t outputs;
    } cases[] = {
        {0.5, 0.3, 2},  // beyond 0.4: p is dropped, a and b (no pair, fresh cell) stay
        {0.3, 0.8, 3},  // 1.6 row angles apart: no partner, all three kept unmoved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        CQD_Fusion fusion(&context_, 100, 0);
        ASSERT_TRUE(fusion.Configure(8, coefficients.data(), 0, 0, nullptr));
        const double R = 0.5 * (fusion.GetRadiusMin() + fusion.GetRadiusMax()), delta = c.spread * fusion.GetRowAngle();
        const PlaneRecord p = recordAt(fusion, h, R, 0.5 * fusion.GetAngleMax());
        // The same chord construction as in the fusing test, here with the case's own gap and
        // spread.
        const PlaneRecord a = recordAt(fusion, h, (p.radius + c.gap) / std::cos(delta), p.angle - delta);
        const PlaneRecord b = recordAt(fusion, h, (p.radius + c.gap) / std::cos(delta), p.angle + delta);
        const CQD_ListLC line1 = lineOf({p}), line2 = lineOf({a, b});
        uint8_t quality = 0;
        std::unique_ptr<CQD_ListPoint> out(fusion.Fuse(&line1, &line2, &quality));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->GetSize(), c.outputs);
        // 255 is also the value of a full-limit gap, so alone it does not tell "nothing fused"
        // from "fused at the limit".
        EXPECT_EQ(quality, 255); // no pair fused since the configuration
        for (size_t n = 0; n < out->GetSize(); ++n) {
            const CQD_CameraPoint& q = out->GetBlock()[n];
            // The output carries only the camera number, so a camera 2 point is matched with a or
            // b by whichever is closer in V.
            const PlaneRecord& r = q.tag == 1 ? p : (q.y - a.V) * (q.y - a.V) < (q.y - b.V) * (q.y - b.V) ? a : b;
            EXPECT_NEAR(q.x, r.U, 1e-9);
            EXPECT_NEAR(q.y, r.V, 1e-9);
        }
    }
}

TEST_F(FusionTest, OneCameraAloneDecimationCleanModeAndSpikes)
{
    const Homography h = trapezium(27, 40, 420);
    const std::vector<double> coefficients = coefficientsOf(h, h);
    CQD_Fusion fusion(&context_, 100, 0);
    ASSERT_TRUE(fusion.Configure(8, coefficients.data(), 0, 0, nullptr));

    // A straight profile across the rays, one point per row spacing, with one spike outwards.
    const double R = 0.5 * (fusion.GetRadiusMin() + fusion.GetRadiusMax());
    std::vector<PlaneRecord> records;
    // The angles run from 0.2 to 0.65 of the range, well inside the field. Only record 4 has its
    // radius raised, by 5.
    for (int n = 0; n < 10; ++n)
        records.push_back(recordAt(fusion, h, R + (n == 4 ? 5 : 0), (0.2 + 0.05 * n) * fusion.GetAngleMax()));
    const CQD_ListLC line = lineOf(records);
    // L = 10 and C = 10 lie below the window's lower limits of 31 and 127, so camera 2 contributes
    // no points.
    const CQD_ListLC outside = lineOf({{10, 10, 0, 0, 0, 0}}); // outside every window

    std::unique_ptr<CQD_ListPoint> all(fusion.Fuse(&line, &outside, nullptr));
    ASSERT_TRUE(all);
    ASSERT_EQ(all->GetSize(), 9u); // the spike is gone
    for (size_t n = 0, r = 0; n < all->GetSize(); ++n, ++r) {
        // From here r runs one ahead of n, so output 4 is compared with record 5.
        if (r == 4)
            ++r;
        EXPECT_NEAR(all->GetBlock()[n].x, records[r].U, 1e-9);
        EXPECT_NEAR(all->GetBlock()[n].y, records[r].V, 1e-9);
    }

    // Decimation 3 keeps sorted records 0, 3, 6, 9; record 3 of the sorted list is still valid.
    fusion.decimation = 3;
    std::unique_ptr<CQD_ListPoint> decimated(fusion.Fuse(&line, nullptr, nullptr));
    ASSERT_TRUE(decimated);
    // The spike is record 4, which the step of 3 passes over, so all four picked records come
    // through.
    ASSERT_EQ(decimated->GetSize(), 4u);
    EXPECT_NEAR(decimated->GetBlock()[1].x, records[3].U, 1e-9);
    EXPECT_NEAR(decimated->GetBlock()[3].x, records[9].U, 1e-9);

    fusion.decimation = 1;
    fusion.cleanMode = 1;
    // In clean mode the line that gave nine points above gives none. An empty result is a null
    // pointer, not an empty list.
    EXPECT_EQ(fusion.Fuse(&line, nullptr, nullptr), nullptr);
    EXPECT_EQ(fusion.Fuse(&outside, &outside, nullptr), nullptr);
}

TEST_F(FusionTest, TenCoefficientsOffsetTheOutput)
{
    const Homography h = trapezium(27, 40, 420);
    std::vector<double> c(h.a, h.a + 8);
    // With ten coefficients per camera, the last two are an offset in U and V. Here only camera 1
    // has one; camera 2 gets zeros.
    c.push_back(100);
    c.push_back(-50);
    c.insert(c.end(), h.a, h.a + 8);
    c.push_back(0);
    c.push_back(0);
    CQD_Fusion fusion(&context_, 100, 0);
    ASSERT_TRUE(fusion.Configure(10, c.data(), 0, 0, nullptr));
    const PlaneRecord p = recordAt(fusion, h, 0.5 * (fusion.GetRadiusMin() + fusion.GetRadiusMax()), 0.5 * fusion.GetAngleMax());
    const CQD_ListLC line = lineOf({p});
    std::unique_ptr<CQD_ListPoint> out(fusion.Fuse(&line, nullptr, nullptr));
    ASSERT_TRUE(out);
    // The offset is added to the output position, so the expected value is the plain plane
    // position p plus (100, -50).
    EXPECT_NEAR(out->GetBlock()[0].x, p.U + 100, 1e-9);
    EXPECT_NEAR(out->GetBlock()[0].y, p.V - 50, 1e-9);
}

TEST_F(FusionTest, MissingContextCoefficientsOrMapAreHandled)
{
    const Homography h = trapezium(27, 40, 420);
    const std::vector<double> coefficients = coefficientsOf(h, h);
    const CQD_ListLC line = lineOf({{300, 500, 0, 0, 0, 0}});

    CQD_Fusion noContext(nullptr, 100, 0);
    EXPECT_EQ(noContext.Fuse(&line, &line, nullptr), nullptr); // before any configuration
    // Configuring works without a context; it is Fuse that then refuses.
    ASSERT_TRUE(noContext.Configure(8, coefficients.data(), 0, 0, nullptr));
    uint8_t quality = 0;
    EXPECT_EQ(noContext.Fuse(&line, &line, &quality), nullptr);
    // The quality is written even when no list is returned, so the 0 set above must be gone.
    EXPECT_EQ(quality, 255);

    CQD_Fusion tooFew(&context_, 100, 0);
    EXPECT_FALSE(tooFew.Configure(6, coefficients.data(), 0, 0, nullptr));
    EXPECT_EQ(tooFew.Fuse(&line, &line, nullptr), nullptr);

    CQD_Fusion badMap(&context_, 100, 0);
    // One radius node cannot be interpolated between. Configure still succeeds, the map stays
    // empty and cells come back as null, while Fuse goes on without a gap correction.
    ASSERT_TRUE(badMap.Configure(8, coefficients.data(), 1, 0, nullptr));
    EXPECT_EQ(badMap.GetRadiusNodes(), 0);
    EXPECT_EQ(badMap.GetMapCell(0, 0), nullptr);
    std::unique_ptr<CQD_ListPoint> out(badMap.Fuse(&line, nullptr, nullptr));
    EXPECT_TRUE(out);
}

TEST_F(FusionTest, RecordsAtAndBeyondTheMapEdgeStayInside)
{
    const Homography h = trapezium(27, 40, 420);
    const std::vector<double> coefficients = coefficientsOf(h, h);
    std::vector<QD_FusionMapNode> seed(4 * 3);
    for (QD_FusionMapNode& node : seed)
        node = {0.1, 5, 0, 0};
    CQD_Fusion fusion(&context_, 100, 0);
    // The sizes are radius nodes first, then angle nodes, so (3, 2) is the last cell and index 4
    // or 3 is already outside. The seed must hold 4 * 3 nodes.
    ASSERT_TRUE(fusion.Configure(8, coefficients.data(), 4, 3, seed.data()));
    EXPECT_DOUBLE_EQ(fusion.GetMapCell(3, 2)->gap, 0.1);
    EXPECT_EQ(fusion.GetMapCell(4, 0), nullptr);
    EXPECT_EQ(fusion.GetMapCell(0, 3), nullptr);

    // The window's corners lie on the map's extent; every record moves by the seeded gap, read
    // from edge nodes only (ASan watches the map's block).
    std::vector<PlaneRecord> corners;
    for (const auto& c : imageCorners) {
        // The corner values are whole numbers, exact as floats, so the records sit right on the
        // window's limits.
        PlaneRecord r{float(c[0]), float(c[1]), 0, 0, 0, 0};
        toPlane(h, r.L, r.C, r.U, r.V);
        corners.push_back(r);
    }
    const CQD_ListLC line = lineOf(corners);
    std::unique_ptr<CQD_ListPoint> out(fusion.Fuse(&line, nullptr, nullptr));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->GetSize(), 4u);
    for (size_t n = 0; n < 4; ++n) {
        const CQD_CameraPoint& q = out->GetBlock()[n];
        // The output is sorted by angle and not in corner order, so points are matched by radius.
        // Camera 1 moves outwards by half the seeded gap of 0.1, hence the 0.05.
        const double rq = std::hypot(q.x - fusion.GetCentreU(), q.y - fusion.GetCentreV());
        bool matched = false;
        for (const PlaneRecord& r : corners)
            matched = matched || std::fabs(rq - (std::hypot(r.U - fusion.GetCentreU(), r.V - fusion.GetCentreV()) + 0.05)) < 1e-9;
        EXPECT_TRUE(matched) << n;
    }
}

TEST_F(FusionTest, TuningFileValuesInRangeAreTaken)
{
    ini_.write("[FUSION]\nDECIMATION=3\nU_MAP_SIZE=255\nV_MAP_SIZE=12\nCOMPRESS_PERCENT=80\n"
               "ANGLE_PARASITE=30\nCLEAN_MODE=1\nGAP_LIMIT_BETWEEN_TWO_CAMERA_FOR_TMS61=0.25\n"
               "WEIGHTS_LIMIT=abc\nSOURCE=2\n");
    CQD_Fusion fusion(&context_, 100, 0);
    EXPECT_TRUE(fusion.ReadSettings());
    EXPECT_EQ(fusion.decimation, 3);
    EXPECT_EQ(fusion.cleanMode, 1);
    EXPECT_DOUBLE_EQ(fusion.parasiteAngle, 30);
    EXPECT_DOUBLE_EQ(fusion.gapLimitFor[0], 0.25);
    EXPECT_DOUBLE_EQ(fusion.weightsLimit, 100); // not numeric
    EXPECT_EQ(fusion.sourceMode, 0);            // out of range
    EXPECT_TRUE(fusion.IsCompressed());
    // 80 percent leaves 20 to take off, half of it at each end: (100 - 80) / 200 = 0.1.
    EXPECT_DOUBLE_EQ(fusion.GetCompressionFactor(), 0.1);

    const Homography h = trapezium(27, 40, 420);
    const std::vector<double> coefficients = coefficientsOf(h, h);
    ASSERT_TRUE(fusion.Configure(8, coefficients.data(), 0, 0, nullptr));
    // U_MAP_SIZE sets the angle nodes and V_MAP_SIZE the radius nodes; a refused size falls back
    // to 10.
    EXPECT_EQ(fusion.GetAngleNodes(), 10); // 255 is outside 2..254
    EXPECT_EQ(fusion.GetRadiusNodes(), 12);
    // The field is recognised as TMS61, so the limit read into slot 0 replaces that model's 0.4.
    EXPECT_DOUBLE_EQ(fusion.GetGapLimitInUse(), 0.25);

    // The file is read once per object: a changed file leaves this object as it was.
    ini_.write("[FUSION]\nDECIMATION=5\n");
    ASSERT_TRUE(fusion.Configure(8, coefficients.data(), 0, 0, nullptr));
    EXPECT_EQ(fusion.decimation, 3);
}

TEST_F(FusionTest, DecimationAloneDoesNotMakeTheFilePresentAndMapSizeOneIsIgnored)
{
    ini_.write("[FUSION]\nDECIMATION=4\n");
    CQD_Fusion alone(&context_, 100, 0);
    // The result is false and the 4 in the file is not taken over either, so decimation stays at
    // its default of 1.
    EXPECT_FALSE(alone.ReadSettings());
    EXPECT_EQ(alone.decimation, 1);

    ini_.write("[FUSION]\nU_MAP_SIZE=1\nCOMPRESS_PERCENT=100\nDECIMATION=4\n");
    CQD_Fusion withKeys(&context_, 80, 0);
    EXPECT_TRUE(withKeys.ReadSettings());
    EXPECT_EQ(withKeys.decimation, 4);
    // The file wins over the constructor: 80 was passed in, but COMPRESS_PERCENT=100 switches the
    // compression off.
    EXPECT_FALSE(withKeys.IsCompressed());
    const Homography h = trapezium(27, 40, 420);
    const std::vector<double> coefficients = coefficientsOf(h, h);
    ASSERT_TRUE(withKeys.Configure(8, coefficients.data(), 0, 0, nullptr));
    EXPECT_EQ(withKeys.GetAngleNodes(), 10);
}

TEST_F(FusionTest, CompressionPullsTheSharedFieldIn)
{
    const Homography h = trapezium(27, 40, 420);
    const std::vector<double> coefficients = coefficientsOf(h, h);
    CQD_Fusion full(&context_, 100, 0), compressed(&context_, 80, 0);
    ASSERT_TRUE(full.Configure(8, coefficients.data(), 0, 0, nullptr));
    ASSERT_TRUE(compressed.Configure(8, coefficients.data(), 0, 0, nullptr));
    float wf[4], wc[4];
    full.GetWindow(0, wf);
    compressed.GetWindow(0, wc);
    EXPECT_FLOAT_EQ(wf[0], 31);
    EXPECT_FLOAT_EQ(wf[3], 840);
    // Each field corner moved 10 % of the way to its partner: the window shrinks on all sides.
    EXPECT_GT(wc[0], wf[0]);
    EXPECT_GT(wc[1], wf[1]);
    EXPECT_LT(wc[2], wf[2]);
    EXPECT_LT(wc[3], wf[3]);
    // The row through the field's middle V stays the middle, so the L window stays centred.
    EXPECT_NEAR(wc[0] + wc[2], 31 + 605, 1e-3);
}

namespace {

// These helpers write the low byte first whatever the machine's own order, so the expected bytes
// do not depend on the code under test: 49 becomes 0x31, 0x00.
void putU16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void putU32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b.push_back(uint8_t(v >> (8 * k)));
}
void putDouble(std::vector<uint8_t>& b, double v)
{
    // The bit pattern is copied as it is, so the stored value is exact and the comparison of bytes
    // holds.
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    for (int k = 0; k < 8; ++k)
        b.push_back(uint8_t(bits >> (8 * k)));
}

// Builds a map block by hand: tag, byte count, both node counts, then four doubles per node. A
// byteCount of zero or more replaces the correct count, which lets a test store a wrong one.
std::vector<uint8_t> mapBytes(uint16_t radiusNodes, uint16_t angleNodes, int64_t byteCount = -1)
{
    std::vector<uint8_t> b;
    putU16(b, 49);
    // The count covers the two node counts and 32 bytes per node, but not the tag or itself: 3 x 2
    // nodes give 32 * 6 + 4 = 196.
    putU32(b, byteCount >= 0 ? uint32_t(byteCount) : uint32_t(32 * radiusNodes * angleNodes + 4));
    putU16(b, radiusNodes);
    putU16(b, angleNodes);
    for (int n = 0; n < radiusNodes * angleNodes; ++n) {
        putDouble(b, 0.01 * n);
        putDouble(b, n);
        // Radius and angle are stored as zeros, so a load that took them from the archive would be
        // noticed.
        putDouble(b, 0);
        putDouble(b, 0);
    }
    return b;
}

} // namespace

TEST_F(FusionTest, MapArchiveRoundTrips)
{
    const Homography h = trapezium(27, 40, 420);
    const std::vector<double> coefficients = coefficientsOf(h, h);
    CQD_Fusion fusion(&context_, 100, 0);
    ASSERT_TRUE(fusion.Configure(8, coefficients.data(), 0, 0, nullptr));

    const std::vector<uint8_t> bytes = mapBytes(3, 2);
    platform::MemoryStream in(bytes);
    platform::Archive load(platform::Archive::Mode::Load, in);
    fusion.SerializeMap(load);
    EXPECT_EQ(in.position(), bytes.size());
    ASSERT_EQ(fusion.GetRadiusNodes(), 3);
    ASSERT_EQ(fusion.GetAngleNodes(), 2);
    EXPECT_DOUBLE_EQ(fusion.GetMapCell(1, 1)->gap, 0.04); // cell 1 + 1 * 3
    EXPECT_DOUBLE_EQ(fusion.GetMapCell(1, 1)->count, 4);
    // Node coordinates come from the configured extent, not from the archive.
    EXPECT_DOUBLE_EQ(fusion.GetMapCell(2, 1)->radius, fusion.GetRadiusMax());
    EXPECT_DOUBLE_EQ(fusion.GetMapCell(2, 1)->angle, fusion.GetAngleMax());

    platform::MemoryStream out;
    {
        platform::Archive store(platform::Archive::Mode::Store, out);
        fusion.SerializeMap(store);
        // The stream is compared byte for byte below, so nothing may be left in the archive's
        // buffer.
        store.Flush();
    }
    // The first ten bytes are the header: 2 for the tag, 4 for the byte count and 2 for each node
    // count.
    std::vector<uint8_t> expected(bytes.begin(), bytes.begin() + 10);
    for (int n = 0; n < 6; ++n) {
        // The radius index runs fastest, so n = 4 is cell (1, 1).
        const QD_FusionMapNode* node = fusion.GetMapCell(n % 3, n / 3);
        putDouble(expected, 0.01 * n);
        putDouble(expected, n);
        // Storing writes the real node coordinates, not the zeros that were loaded, so only these
        // fields differ from the input.
        putDouble(expected, node->radius);
        putDouble(expected, node->angle);
    }
    EXPECT_EQ(out.bytes(), expected);
}

TEST_F(FusionTest, MapArchiveRefusesBadCountsAndSkipsOtherBlocks)
{
    const Homography h = trapezium(27, 40, 420);
    const std::vector<double> coefficients = coefficientsOf(h, h);
    CQD_Fusion fusion(&context_, 100, 0);
    ASSERT_TRUE(fusion.Configure(8, coefficients.data(), 0, 0, nullptr));
    // A marker value: if it survives a load, the map was not replaced.
    fusion.GetMapCell(0, 0)->gap = 0.5;

    // The node counts 1 and 255 are refused as too few and too many. In the last block the size is
    // wrong: 2 x 2 nodes need 32 * 4 + 4 = 132 bytes, not 100.
    const std::vector<uint8_t> bad[] = {mapBytes(1, 5), mapBytes(255, 2), mapBytes(2, 2, 100)};
    for (const std::vector<uint8_t>& bytes : bad) {
        platform::MemoryStream in(bytes);
        platform::Archive load(platform::Archive::Mode::Load, in);
        try {
            fusion.SerializeMap(load);
            ADD_FAILURE() << "no error";
        } catch (const platform::ArchiveException& e) {
            EXPECT_EQ(e.cause(), platform::ArchiveException::Cause::BadSchema);
        }
    }
    // A short archive raises the end of data and leaves the learned map as it was.
    std::vector<uint8_t> cut = mapBytes(2, 2);
    // The header is complete and correct, and only the last double is short. The error thus comes
    // after most nodes have been read, and those must not have reached the map in use.
    cut.resize(cut.size() - 3);
    platform::MemoryStream cutIn(cut);
    platform::Archive cutLoad(platform::Archive::Mode::Load, cutIn);
    EXPECT_THROW(fusion.SerializeMap(cutLoad), platform::ArchiveException);
    EXPECT_EQ(fusion.GetRadiusNodes(), 10);
    EXPECT_DOUBLE_EQ(fusion.GetMapCell(0, 0)->gap, 0.5);

    // Another tag: its byte count is stepped over and the map stays.
    std::vector<uint8_t> other;
    putU16(other, 50);
    putU32(other, 5);
    // Five bytes of content followed by a marker. Reading 0xAA next shows that exactly the
    // announced five were skipped.
    other.insert(other.end(), {1, 2, 3, 4, 5, 0xAA});
    platform::MemoryStream otherIn(other);
    platform::Archive otherLoad(platform::Archive::Mode::Load, otherIn);
    fusion.SerializeMap(otherLoad);
    EXPECT_EQ(otherLoad.ReadU8(), 0xAA);
    EXPECT_DOUBLE_EQ(fusion.GetMapCell(0, 0)->gap, 0.5);
}

TEST_F(FusionTest, DebugModeAppendsASessionToTheLog)
{
    ini_.write("[FUSION]\nDEBUG_MODE=1\n");
    char pattern[] = "/tmp/quenda-fusion-log-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    // The log goes to the current folder, which belongs to the whole process, so the test moves to
    // its own folder and back again.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        const Homography h = trapezium(27, 40, 420);
        const std::vector<double> coefficients = coefficientsOf(h, h);
        CQD_Fusion fusion(&context_, 100, 0);
        ASSERT_TRUE(fusion.Configure(8, coefficients.data(), 0, 0, nullptr));
        // The second call on the same object has to add a session, not start the log afresh. The
        // object is gone before the file is read.
        ASSERT_TRUE(fusion.Configure(8, coefficients.data(), 0, 0, nullptr));
    }
    std::filesystem::current_path(previous);
    std::ifstream log(folder + "/Fusion.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    size_t sessions = 0;
    for (size_t at = text.find(" Nouvelle session"); at != std::string::npos; at = text.find(" Nouvelle session", at + 1))
        ++sessions;
    EXPECT_EQ(sessions, 2u);
    EXPECT_NE(text.find("Modele TMS61"), std::string::npos);
    EXPECT_NE(text.find("Axe Objet vers capteur : U Croissant"), std::string::npos);
    EXPECT_NE(text.find("Echantillonnage depuis la source laser"), std::string::npos);
    EXPECT_NE(text.find(" ******** SECTION NAPPE ******** "), std::string::npos);
    EXPECT_NE(text.find("Mode clean desactive"), std::string::npos);
}

namespace {
// The folder source is a plain function that can carry no state, so the folder reaches it through
// this variable.
std::string g_dataFolder;
CQD_String testDataFolder(int) { return CQD_String::FromUtf8(g_dataFolder); }
} // namespace

TEST(FusionSettingsPath, TheVariableWinsOverTheDataFolder)
{
    char pattern[] = "/tmp/quenda-fusion-data-XXXXXX";
    g_dataFolder = ::mkdtemp(pattern);
    std::ofstream(g_dataFolder + "/QFUSION.INI") << "[FUSION]\nDECIMATION=7\nCLEAN_MODE=1\n";
    ::unsetenv("QUENDA_FUSION_INI_DIR");
    // This holds only while no source has been set in the process, so it has to come before
    // SetDataFolderSource.
    EXPECT_TRUE(CQD_Fusion::SettingsPath().empty()); // no source, no variable: no file
    CQD_Fusion::SetDataFolderSource(testDataFolder);
    EXPECT_EQ(CQD_Fusion::SettingsPath().ToUtf8(), g_dataFolder + "/QFUSION.INI");
    CQD_Fusion fromData(nullptr, 100, 0);
    EXPECT_TRUE(fromData.ReadSettings());
    EXPECT_EQ(fromData.decimation, 7);
    {
        FusionIniFolder variable; // an empty folder named by the variable
        CQD_Fusion fromVariable(nullptr, 100, 0);
        // The data folder still holds a valid file, but once the variable is set there is no
        // falling back to it.
        EXPECT_FALSE(fromVariable.ReadSettings());
        EXPECT_EQ(fromVariable.decimation, 1);
    }
    // The source outlives the test, so it is taken back before its folder is deleted.
    CQD_Fusion::SetDataFolderSource(nullptr);
    std::filesystem::remove_all(g_dataFolder);
}
