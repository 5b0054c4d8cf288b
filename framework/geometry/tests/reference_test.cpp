// Reference frames: comparison and the archive form with its texts.
#include "framework/geometry/qd_reference.h"
#include "framework/geometry/tests/archive_helpers.h"

#include <gtest/gtest.h>

namespace {

// Checks a frame that adds a name and a note to the matrix. Its archive form is the 130-byte
// matrix, a version of its own and then the two texts; this helper builds the first part for an
// identity matrix, and the tests append the rest by hand. Comparison needs both texts to match
// exactly and is tighter on the elements than that of the matrix.
Bytes identityMatrixBytes()
{
    Bytes b = {0x01, 0x00};
    const Bytes body = doublesBytes({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

} // namespace

TEST(Reference, ArchiveOfBaseIs148Bytes)
{
    CQD_Reference ref;
    ref.name = u"Base";
    Bytes expected = identityMatrixBytes();
    // After the version, each text has the marker FF FE FF for 16-bit characters and a length in
    // characters, not bytes. That makes 2 + (4 + 8) + 4 = 18, and 148 with the matrix.
    const Bytes tail = {0x01, 0x00, 0xFF, 0xFE, 0xFF, 0x04, 'B', 0, 'a', 0, 's', 0, 'e', 0, 0xFF, 0xFE, 0xFF, 0x00};
    expected.insert(expected.end(), tail.begin(), tail.end());
    ASSERT_EQ(expected.size(), 148u);
    EXPECT_EQ(serialized(ref), expected);

    CQD_Reference back;
    // An empty stored text must replace the old one, not leave it.
    back.note = u"old";
    deserialize(back, expected);
    EXPECT_TRUE(back == ref);
    EXPECT_EQ(serialized(back), expected);
}

TEST(Reference, LongTextsUseTheLongerLengthForms)
{
    CQD_Reference ref;
    ref.name = CQD_String(300, u'\u4E2D');
    ref.note = CQD_String(70000, u'n');
    const Bytes bytes = serialized(ref);
    // From 255 characters on, the one-byte length becomes FF plus two bytes, a 6-byte prefix.
    // 70000 does not fit in two bytes either, so four more follow: 10 bytes.
    EXPECT_EQ(bytes.size(), 130u + 2 + (6 + 600) + (10 + 140000));
    CQD_Reference back;
    deserialize(back, bytes);
    EXPECT_TRUE(back == ref);
}

TEST(Reference, EightBitNameReadsBackWidened)
{
    Bytes bytes = identityMatrixBytes();
    // Without the marker the length 5 counts single bytes. 0xE9 and 0x80 are read as Windows-1252,
    // giving U+00E9 and U+20AC, and the final 0 is an empty note.
    const Bytes tail = {0x01, 0x00, 0x05, 'R', 0xE9, 'f', ' ', 0x80, 0x00};
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    CQD_Reference ref;
    deserialize(ref, bytes);
    EXPECT_EQ(ref.name, u"R\u00E9f \u20AC");
    EXPECT_EQ(ref.note, u"");
}

TEST(Reference, OtherVersionsKeepTheTexts)
{
    Bytes bytes = identityMatrixBytes();
    // The data ends at the version, so reading a text here would run out of bytes.
    bytes.insert(bytes.end(), {0x02, 0x00});
    CQD_Reference ref;
    ref.name = u"keep";
    ref.note = u"me";
    deserialize(ref, bytes);
    EXPECT_EQ(ref.name, u"keep");
    EXPECT_EQ(ref.note, u"me");
}

TEST(Reference, ComparisonUsesTheEqualityToleranceAndExactTexts)
{
    CQD_Reference a, b;
    a.name = b.name = u"Base";
    b.m[13] = 5e-10;
    EXPECT_TRUE(a == b);
    b.m[13] = 2e-9;
    EXPECT_FALSE(a == b);
    b.m[13] = 0;
    b.m[15] = 3; // bottom row not compared
    EXPECT_TRUE(a == b);
    b.name = u"base";
    EXPECT_FALSE(a == b);
    b.name = u"Base";
    b.note = u"x";
    EXPECT_FALSE(a == b);
    b.note.clear();
    // 5e-7 is beyond the 1e-9 used for frames but within the 1e-6 used for matrices. The casts
    // below select the matrix comparison.
    b.m[0] = 1 + 5e-7;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(static_cast<const CQD_Matrix&>(a) == static_cast<const CQD_Matrix&>(b));
}

TEST(Reference, ObjectFormCarriesTheClassAndRefusesAPointAsAMatrix)
{
    CQD_Reference ref;
    ref.name = u"Frame";
    ref.SetTranslation(CQD_Point(1, 2, 3));
    platform::MemoryStream stream;
    {
        platform::Archive ar(platform::Archive::Mode::Store, stream);
        ar.WriteObject(&ref);
        const CQD_Point p(4, 5, 6);
        ar.WriteObject(&p);
    }
    platform::MemoryStream in(stream.bytes());
    platform::Archive ar(platform::Archive::Mode::Load, in);
    // A reference is read where a matrix is expected: it derives from the matrix.
    std::unique_ptr<CQD_Matrix> m = ar.ReadObjectOf<CQD_Matrix>();
    ASSERT_TRUE(m);
    // The stored class name decides which object is created, so the full frame is behind the base
    // pointer.
    auto* back = dynamic_cast<CQD_Reference*>(m.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(*back == ref);
    try {
        ar.ReadObjectOf<CQD_Matrix>();
        // Reached only if the point was accepted as a matrix.
        FAIL();
    } catch (const platform::ArchiveException& e) {
        EXPECT_EQ(e.cause(), platform::ArchiveException::Cause::BadClass);
    }
}
