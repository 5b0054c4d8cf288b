// The calibration object: reset state, construction from values, deep copy and block ownership.
#include "calibration_fixture.h"

#include "framework/calibration/cal_alloc.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace calibration_test;

// Follows a CQD_Calibration through its life: default state, filling from constructor arguments,
// copying, and release by Reset. The point running through the tests is that a cell reaches its
// corner nodes through raw pointers into the same imager's node array, so construction and copying
// both have to set those pointers for the object's own arrays. Expected values are written out
// literally, so a changed default or copy rule shows up here. Each test builds its own object, so
// they can run in any order.
TEST(CalibrationObject, ResetState)
{
    CQD_Calibration c;
    EXPECT_FALSE(c.HasImager(1));
    EXPECT_FALSE(c.HasImager(2));
    EXPECT_FALSE(c.HasImager(3));
    // -1000 stands for "no temperature known"; the conversion then uses the first calibration
    // instead of extrapolating.
    EXPECT_EQ(c.m_Imageur1.Temperature1, -1000);
    EXPECT_EQ(c.m_Imageur2.Temperature2, -1000);
    EXPECT_EQ(c.m_CalibratedDay, 0);
    EXPECT_EQ(c.m_CalibratedMonth, 0);
    EXPECT_EQ(c.m_CalibratedYear, 0);
    EXPECT_EQ(c.m_ABDay, 1);
    EXPECT_EQ(c.m_ABMonth, 1);
    EXPECT_EQ(c.m_ABYear, 1970);
    // Imager 2 points pass through this matrix, so identity leaves them unmoved until an offset is
    // set.
    EXPECT_TRUE(c.m_MatrixAB.IsIdentity());
    EXPECT_DOUBLE_EQ(c.m_DepthMaxSq, 0.125);
    EXPECT_DOUBLE_EQ(c.m_WidthMaxSq, 0.01);
    EXPECT_DOUBLE_EQ(c.m_DistMinSq, 0.0004);
    EXPECT_EQ(c.m_StripeFilter, 15);
    EXPECT_EQ(c.m_PointFilter, 50);
    EXPECT_EQ(c.m_QFactorMax, 100);
    EXPECT_EQ(c.m_SourceLaserV, -100);
    EXPECT_EQ(c.m_DecimationStep, 1);
    EXPECT_EQ(c.m_Imageur1.NbLines, 1);
    EXPECT_EQ(c.m_Imageur1.UsedLMin, -1);
    EXPECT_EQ(c.m_MapByte, nullptr);
}

TEST(CalibrationObject, ConstructionFromValues)
{
    auto c = MakeSingleCell(ProjectiveMap(), {0, 99, 0, 199}, u"Corvel CV120");
    // Number and family are looked up from the model name; a name not found gives 0 and an empty
    // family, as checked below.
    EXPECT_EQ(c->m_ModelNumber, 6);
    EXPECT_EQ(c->m_Family, u"Corvel");
    EXPECT_EQ(c->m_SerialNumber, u"123");
    EXPECT_TRUE(c->HasImager(1));
    EXPECT_FALSE(c->HasImager(2));
    EXPECT_EQ(c->m_Imageur1.NbLines, 100);
    ASSERT_NE(c->m_Imageur1.mIndexTr, nullptr);
    ASSERT_NE(c->m_Imageur1.Quadri1, nullptr);
    ASSERT_NE(c->m_Imageur1.Nodes1, nullptr);
    const Quadri& q = c->m_Imageur1.Quadri1[0];
    // The cached pointers must agree with the stored indices, or a cell would read another cell's
    // corners.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(q.pNode[k], c->m_Imageur1.Nodes1 + q.idxNode[k]);
    EXPECT_EQ(c->m_Imageur1.Nodes1[3].L, 99);
    EXPECT_EQ(c->m_Imageur1.Nodes1[3].C, 199);
    EXPECT_EQ(c->m_CertifiedYear, 2021);
    EXPECT_EQ(c->m_ABYear, 2022);

    // Serial number "000" and the camera model carry no image model.
    std::vector<uint8_t> map(4, 1);
    // A map is passed in, yet mIndexTr must stay null.
    CQD_Calibration unprogrammed(u"Harlen Wide HW210", 0, 0, 1, 20, 0, 1, 0, 1, 0, 0, map.data(), nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 2020, 1, 1, 2020, 1, 1, 2020,
                                 CQD_Point(), CQD_Matrix(), 0);
    EXPECT_EQ(unprogrammed.m_SerialNumber, u"000");
    EXPECT_EQ(unprogrammed.m_Imageur1.mIndexTr, nullptr);
    CQD_Calibration unknown(u"No Such Model", 7, 0, 2, 20, 0, 1, 0, 1, 0, 0, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, 1, 1, 2020, 1, 1, 2020, 1, 1, 2020, CQD_Point(),
                            CQD_Matrix(), 0);
    EXPECT_EQ(unknown.m_ModelNumber, 0);
    EXPECT_TRUE(unknown.m_Family.empty());
    EXPECT_EQ(unknown.m_SerialNumber, u"007");
    // The imager counts as present even though no map was given.
    EXPECT_TRUE(unknown.HasImager(2));
}

TEST(CalibrationObject, CopyIsDeepAndOutlivesItsSource)
{
    auto source = MakeSingleCell(ProjectiveMap(), {0, 49, 0, 59});
    source->m_MapByte = static_cast<int8_t*>(CalAlloc(1000 * 1000));
    std::memset(source->m_MapByte, 3, 1000 * 1000);
    source->m_MapU0 = 12.5;
    for (uint16_t code : {11, 22, 33}) {
        auto* block = static_cast<uint8_t*>(CalAlloc(4));
        std::memset(block, code, 4);
        source->AddExtraRecord(code, 4, block);
    }
    source->m_VideoDefaults.NeighbourCount = 3;
    source->m_VideoDefaults.DefaultLUTThreshold = 42;
    source->m_Production = true;

    CQD_Calibration copy(*source);
    ASSERT_NE(copy.m_Imageur1.Quadri1, source->m_Imageur1.Quadri1);
    // Pointers copied as they stand would still lead into the source's nodes and dangle once it is
    // destroyed.
    for (int k = 0; k < 4; ++k) {
        const Noeud* node = copy.m_Imageur1.Quadri1[0].pNode[k];
        EXPECT_GE(node, copy.m_Imageur1.Nodes1);
        EXPECT_LT(node, copy.m_Imageur1.Nodes1 + copy.m_Imageur1.NbNodes);
    }
    EXPECT_EQ(copy.m_VideoDefaults.DefaultLUTThreshold, 42);
    // Not everything is carried over: the neighbour count and the production flag return to their
    // defaults.
    EXPECT_EQ(copy.m_VideoDefaults.NeighbourCount, 0);
    EXPECT_FALSE(copy.m_Production);
    EXPECT_EQ(copy.m_MapU0, 12.5);

    // Source list 33, 22, 11 (prepended); the copy holds them the other way round.
    std::vector<uint16_t> codes;
    // Copying walks the source from its head and prepends each record, which reverses the order.
    for (const ExtraRecord* r = copy.m_ExtraRecords.get(); r; r = r->next.get())
        codes.push_back(r->code);
    EXPECT_EQ(codes, (std::vector<uint16_t>{11, 22, 33}));

    const CQD_CameraPoint before = copy.PixelToXYZ(20, 30, 1, 20);
    source.reset();
    const CQD_CameraPoint after = copy.PixelToXYZ(20, 30, 1, 20);
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    // A failed conversion returns zeros, so two failures would also compare equal; this rules that
    // out.
    EXPECT_NE(after.x, 0);
    EXPECT_EQ(copy.m_MapByte[999999], 3);
    // Last entry of 50 lines by 60 columns: 59 * 50 + 49 = 2999.
    EXPECT_EQ(copy.m_Imageur1.mIndexTr[50 * 60 - 1], 1);
}

TEST(CalibrationObject, ResetReleasesBlocksAndCopyOfItselfIsHarmless)
{
    auto c = MakeSingleCell(IdentityMap(), {0, 9, 0, 9});
    // Releasing the target's blocks before reading the source would destroy the data here, as both
    // are one object.
    c->Copy(*c);
    EXPECT_NE(c->m_Imageur1.Quadri1, nullptr);
    c->Reset();
    EXPECT_EQ(c->m_Imageur1.Quadri1, nullptr);
    EXPECT_EQ(c->m_Imageur1.mIndexTr, nullptr);
    EXPECT_FALSE(c->HasImager(1));
}
