// Used image area, laser-plane corners, the field-limit band, the inverse corner map and UV2LC.
#include "calibration_fixture.h"

#include "framework/calibration/cal_alloc.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace calibration_test;

TEST(UsedArea, FromTheMapsMiddleLineAndColumn)
{
    auto c = MakeSingleCell(IdentityMap(), {0, 99, 0, 799});
    Imageur& im = c->m_Imageur1;
    std::memset(im.mIndexTr, 0, size_t(im.PixelMapSize()));
    for (int column = 5; column <= 700; ++column)
        for (int line = 10; line <= 90; ++line)
            im.mIndexTr[column * 100 + line] = 1;
    EXPECT_EQ(c->GetUsedColumnMin(1), 6);
    EXPECT_EQ(c->GetUsedColumnMax(1), 701);
    EXPECT_EQ(c->GetUsedLineMin(1), 11);
    EXPECT_EQ(c->GetUsedLineMax(1), 91);
    EXPECT_TRUE(c->m_UsedAreaComputed);

    // Without a map the used area is the covered range; a map with no cell keeps its extent.
    auto bare = MakeSingleCell(IdentityMap(), {3, 40, 7, 90});
    CalFree(bare->m_Imageur1.mIndexTr);
    EXPECT_EQ(bare->GetUsedLineMin(1), 3);
    EXPECT_EQ(bare->GetUsedColumnMax(1), 90);
    auto empty = MakeSingleCell(IdentityMap(), {0, 9, 0, 9});
    std::memset(empty->m_Imageur1.mIndexTr, 0, 100);
    EXPECT_EQ(empty->GetUsedColumnMin(1), 1);
    EXPECT_EQ(empty->GetUsedColumnMax(1), 10);
    // A map that does not start at line 0 still walks inside its columns.
    auto offset = MakeSingleCell(IdentityMap(), {500, 900, 0, 99});
    EXPECT_EQ(offset->GetUsedColumnMin(1), 1);
    EXPECT_EQ(offset->GetUsedColumnMax(1), 100);
}

TEST(LaserPlaneCorners, FromTheCornerNodesOfTheGrid)
{
    auto c = MakeSingleCell(IdentityMap(), {0, 99, 0, 199});
    Imageur& im = c->m_Imageur1;
    // A 3 x 3 grid: corners are nodes 0, 2, 8 and 6.
    CalFree(im.Nodes1);
    im.NbNodes = 9;
    im.Nodes1 = CalAllocArray<Noeud>(9);
    for (int i = 0; i < 9; ++i) {
        im.Nodes1[i].UVW = CQD_Point(i, 10 * i, 0);
        im.Nodes1[i].L = 100 + i;
        im.Nodes1[i].C = 200 + i;
    }
    c->ComputeLaserPlaneCorners();
    const int expected[4] = {0, 2, 8, 6};
    CQD_Point corners[4];
    float lines[4], columns[4];
    c->GetLaserPlaneCorners(corners, lines, columns, false);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i].x, expected[i]);
        EXPECT_EQ(corners[i].y, 10 * expected[i]);
        EXPECT_EQ(lines[i], 100 + expected[i]);
        EXPECT_EQ(columns[i], 200 + expected[i]);
    }
    CalFree(im.Quadri1);  // the cell's references pointed into the replaced nodes
    im.NbQuadri = 0;
}

TEST(LaserPlaneCorners, FromThePixelMapWhenThereAreNoNodes)
{
    auto c = MakeSingleCell(IdentityMap(), {1, 20, 1, 30});
    Imageur& im = c->m_Imageur1;
    CalFree(im.Nodes1);
    // Cell 1 only on lines 3..18 and columns 4..27.
    std::memset(im.mIndexTr, 0, size_t(im.PixelMapSize()));
    for (int column = 4; column <= 27; ++column)
        for (int line = 3; line <= 18; ++line)
            im.mIndexTr[(column - 1) * im.NbLines + (line - 1)] = 1;
    c->ComputeLaserPlaneCorners();
    // Corner searches from (1, 1), (20, 1), (20, 30) and (1, 30) find the rectangle's corners; the
    // points land in reverse order.
    const float expectL[4] = {3, 18, 18, 3}, expectC[4] = {4, 4, 27, 27};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(im.CornerL[i], expectL[i]) << i;
        EXPECT_EQ(im.CornerC[i], expectC[i]) << i;
        EXPECT_EQ(im.Corners[3 - i].x, expectC[i]);
        EXPECT_EQ(im.Corners[3 - i].y, expectL[i]);
    }
}

namespace {

// The identity cell over the rectangle U 0..200, V 0..100 with depth 80 % and width 90 %.
std::unique_ptr<CQD_Calibration> RestrictedRectangle()
{
    auto c = MakeSingleCell(IdentityMap(), {0, 100, 0, 200});
    c->m_VideoDefaults.DepthOfFieldOn = true;
    c->m_VideoDefaults.DepthOfField = 80;
    c->m_VideoDefaults.WidthOfFieldOn = true;
    c->m_VideoDefaults.WidthOfField = 90;
    c->ComputeLaserPlaneCorners();
    return c;
}

} // namespace

TEST(FieldLimits, BandOfTheRestrictedField)
{
    auto c = RestrictedRectangle();
    // Weight 20: the near edge moves by (20 x 80 / 100 + 80) / 200 = 0.48 of the depth from the
    // middle, the far edge by 0.4; the width edges by 0.45 of the width: V 2..90, U 10..190.
    struct Case {
        float L, C;
        bool inside;
    };
    const Case cases[] = {
        {2.001f, 100, true},  {1.999f, 100, false}, {89.999f, 100, true}, {90.001f, 100, false},
        {50, 10.001f, true},  {50, 9.999f, false},  {50, 189.999f, true}, {50, 190.001f, false},
    };
    for (const Case& k : cases) {
        const CQD_CameraPoint p = c->PixelToXYZ(k.L, k.C, 1, 20);
        EXPECT_EQ(p.x != 0 || p.y != 0, k.inside) << k.L << "," << k.C;
    }
    // Both restrictions off: the whole field again.
    c->m_VideoDefaults.DepthOfFieldOn = false;
    c->m_VideoDefaults.WidthOfFieldOn = false;
    EXPECT_NE(c->PixelToXYZ(1, 100, 1, 20).y, 0);
}

TEST(FieldLimits, ShrunkCornersAreTheBandsCorners)
{
    auto c = RestrictedRectangle();
    CQD_Point shrunk[4];
    float lines[4], columns[4];
    c->GetLaserPlaneCorners(shrunk, lines, columns, true);
    const double expect[4][2] = {{10, 2}, {190, 2}, {190, 90}, {10, 90}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(shrunk[i].x, expect[i][0], 1e-9) << i;
        EXPECT_NEAR(shrunk[i].y, expect[i][1], 1e-9) << i;
        // Mapped back to whole image positions (U = C, V = L), truncated toward zero.
        EXPECT_NEAR(lines[i], expect[i][1], 1.0) << i;
        EXPECT_NEAR(columns[i], expect[i][0], 1.0) << i;
    }
    // With both at 100 % the shrunk corners are the field's own, whatever the weight.
    c->m_VideoDefaults.DepthOfField = 100;
    c->m_VideoDefaults.WidthOfField = 100;
    c->GetLaserPlaneCorners(shrunk, nullptr, nullptr, true);
    EXPECT_NEAR(shrunk[0].x, 0, 1e-9);
    EXPECT_NEAR(shrunk[2].x, 200, 1e-9);
    EXPECT_NEAR(shrunk[2].y, 100, 1e-9);
}

TEST(UV2LC, InvertsPixelToXYZInsideTheField)
{
    auto c = MakeSingleCell(ProjectiveMap(), {0, 99, 0, 199});
    const UVToLC map = c->CornerInverseMap(1);
    for (float L : {3.25f, 40.5f, 71.75f, 98.5f}) {
        for (float C : {0.5f, 63.25f, 150.75f, 198.5f}) {
            const CQD_CameraPoint p = c->PixelToXYZ(L, C, 1, 20);
            int32_t line = -1, column = -1, cell = -1;
            ASSERT_TRUE(UV2LC(*c, p.x, p.y, 1, map, line, column, cell));
            EXPECT_EQ(line, int(L)) << L << "," << C;
            EXPECT_EQ(column, int(C)) << L << "," << C;
            EXPECT_EQ(cell, 1);
        }
    }
}

TEST(UV2LC, FallbackPositionsAndFailure)
{
    auto c = MakeSingleCell(IdentityMap(), {0, 99, 0, 99});
    Imageur& im = c->m_Imageur1;
    std::memset(im.mIndexTr, 0, 100 * 100);
    im.mIndexTr[10 * 100 + 10] = 7;   // line 10, column 10
    im.mIndexTr[60 * 100 + 70] = 3;   // line 70, column 60
    // The identity inverse map: w = 1, L = V, C = U.
    UVToLC identity;
    identity.m[0] = 1;
    identity.m[5] = 1;
    identity.m[7] = 1;
    int32_t line, column, cell;
    ASSERT_TRUE(UV2LC(*c, 10.7, 10.2, 1, identity, line, column, cell));
    EXPECT_EQ(cell, 7);
    ASSERT_TRUE(UV2LC(*c, 40.5, 50.5, 1, identity, line, column, cell));  // (50, 40) + 20 -> (70, 60)
    EXPECT_EQ(line, 50);
    EXPECT_EQ(column, 40);
    EXPECT_EQ(cell, 3);

    testing::internal::CaptureStdout();
    ASSERT_TRUE(UV2LC(*c, 90, 30, 1, identity, line, column, cell));
    EXPECT_EQ(cell, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "UV2LC failed!\n");

    UVToLC null;
    line = column = cell = -5;
    EXPECT_FALSE(UV2LC(*c, 1, 1, 1, null, line, column, cell));
    EXPECT_EQ(line, -5);
    EXPECT_EQ(cell, -5);
}

TEST(CalibrationPaths, FileNameAndFullPath)
{
    CQD_Calibration c;
    c.m_FileName = u"Scanner42.cal";
    EXPECT_EQ(c.GetCalibrationFilePath(false), u"Scanner42.cal");
    ASSERT_TRUE(QD_SetHardwarePath(u"/srv/quenda-data"));
    EXPECT_EQ(c.GetCalibrationFilePath(true).ToUtf8(), "/srv/quenda-data/Calibration/Scanner42.cal");
    c.m_FileName = u"/elsewhere/Scanner42.cal";
    EXPECT_EQ(c.GetCalibrationFilePath(true), u"/elsewhere/Scanner42.cal");

    ASSERT_TRUE(QD_SetConfigCurrentSensor(u"Current.cal"));
    CQD_String name;
    EXPECT_TRUE(c.GetCurrentCalibrationName(name));
    EXPECT_EQ(name, u"Current.cal");
    EXPECT_EQ(c.m_FileName, u"Current.cal");
}
