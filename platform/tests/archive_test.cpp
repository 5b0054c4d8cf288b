// Archive byte form: numbers, strings, counts, the object form and its errors.
#include "platform/archive.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform;
using Bytes = std::vector<uint8_t>;
using Cause = ArchiveException::Cause;

namespace {

// Two small persistent classes of the test's own, one derived from the other.
class Shape : public Object {
public:
    // Shape::runtimeClass takes this factory's address, so reading can build a Shape knowing only
    // the class name found in the data.
    static std::unique_ptr<Object> Create() { return std::make_unique<Shape>(); }
    const RuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    void Serialize(Archive& ar) override
    {
        // Both branches must move the same two bytes. An object body carries no length, so a
        // mismatch here would shift everything read after it.
        if (ar.IsStoring())
            ar.WriteU16(value);
        else
            value = ar.ReadU16();
        // Taken while the object is being serialized. On loading it holds the schema from the
        // class record, which the object form test expects to be 3.
        seenSchema = ar.GetObjectSchema();
    }
    static const RuntimeClass runtimeClass;
    uint16_t value = 0;
    uint16_t seenSchema = 0;
};
// Schema 3 and the nine-letter name show up in the stored record as 3, 0, 9, 0 and the letters.
// The last argument links to the base class.
const RuntimeClass Shape::runtimeClass("TestShape", 3, true, &Shape::Create, &Object::runtimeClass);

// Serialize is inherited, so a stored Disc has the same two-byte body as a Shape and differs only
// in its class record.
class Disc : public Shape {
public:
    static std::unique_ptr<Object> Create() { return std::make_unique<Disc>(); }
    const RuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    static const RuntimeClass runtimeClass;
};
// The link to Shape's runtime class is what lets ReadObjectOf<Shape> accept a stored Disc.
const RuntimeClass Disc::runtimeClass("TestDisc", 1, true, &Disc::Create, &Shape::runtimeClass);

// A class without versioning: its schema must match exactly.
class Rigid : public Object {
public:
    static std::unique_ptr<Object> Create() { return std::make_unique<Rigid>(); }
    const RuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    static const RuntimeClass runtimeClass;
};
// With the versioning flag false, a record with any schema but 2 is refused with BadSchema.
const RuntimeClass Rigid::runtimeClass("TestRigid", 2, false, &Rigid::Create, &Object::runtimeClass);

// A holder that nests objects, as lists do.
class Holder : public Object {
public:
    static std::unique_ptr<Object> Create() { return std::make_unique<Holder>(); }
    const RuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    // Recurses through the archive: the inner object's own Serialize runs before this one returns.
    // A null inner is stored as two zero bytes, and reading with a null class accepts an inner
    // object of any registered class.
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring())
            ar.WriteObject(inner.get());
        else
            inner = ar.ReadObject(nullptr);
    }
    static const RuntimeClass runtimeClass;
    std::unique_ptr<Object> inner;
};
const RuntimeClass Holder::runtimeClass("TestHolder", 1, true, &Holder::Create, &Object::runtimeClass);

// Runs write on a storing archive and returns the bytes. The inner scope destroys the archive
// before the stream is copied, so nothing the archive does on destruction comes too late.
template <class F> Bytes store(F&& write)
{
    MemoryStream stream;
    {
        Archive ar(Archive::Mode::Store, stream);
        write(ar);
    }
    return stream.bytes();
}

// Runs read on a loading archive over bytes and returns the cause of the ArchiveException it
// throws. Exceptions of other types pass through to the test framework.
Cause causeOf(const Bytes& bytes, const std::function<void(Archive&)>& read)
{
    MemoryStream stream(bytes);
    Archive ar(Archive::Mode::Load, stream);
    try {
        read(ar);
    } catch (const ArchiveException& e) {
        return e.cause();
    }
    ADD_FAILURE() << "no exception";
    // Generic is also a cause that one test expects, so the failure recorded above, not this
    // value, is what tells a missing exception apart.
    return Cause::Generic;
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Gives the stored body of a string of n equal UTF-16 units, low byte first: U+00E9 becomes 0xE9,
// 0x00.
Bytes units(size_t n, char16_t c)
{
    Bytes out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(uint8_t(c));
        out.push_back(uint8_t(c >> 8));
    }
    return out;
}

} // namespace

TEST(Archive, NumbersAreLittleEndianWithoutPadding)
{
    const Bytes bytes = store([](Archive& ar) {
        ar.WriteU8(0xAB);
        ar.WriteU16(0x1234);
        ar.WriteU32(0x89ABCDEF);
        ar.WriteI32(-2);
        ar.WriteDouble(1.0);
        ar.WriteFloat(-2.0f);
        ar.WriteU64(0x0102030405060708ull);
    });
    // 1 + 2 + 4 + 4 + 8 + 4 + 8 = 31 bytes, with no gaps between fields. -2 is 0xFFFFFFFE in two's
    // complement, 1.0 is 0x3FF0000000000000 and -2.0f is 0xC0000000, each stored from its lowest
    // byte up.
    const Bytes expected = {0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0xFE, 0xFF, 0xFF, 0xFF,
                            0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0xC0,
                            8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(bytes, expected);

    MemoryStream stream(bytes);
    Archive ar(Archive::Mode::Load, stream);
    EXPECT_EQ(ar.ReadU8(), 0xAB);
    EXPECT_EQ(ar.ReadU16(), 0x1234);
    EXPECT_EQ(ar.ReadU32(), 0x89ABCDEFu);
    EXPECT_EQ(ar.ReadI32(), -2);
    EXPECT_EQ(ar.ReadDouble(), 1.0);
    EXPECT_EQ(ar.ReadFloat(), -2.0f);
    EXPECT_EQ(ar.ReadU64(), 0x0102030405060708ull);
    // Half a number is an error too: one byte is there, but ReadU16 needs two.
    EXPECT_EQ(causeOf(Bytes{1}, [](Archive& a) { a.ReadU16(); }), Cause::EndOfFile);
}

TEST(Archive, StringLengthPrefixesAtTheirBoundaries)
{
    struct Case {
        size_t length;
        Bytes prefix;
    };
    // After the marker 0xFF, 0xFE, 0xFF the length takes one byte up to 254, then 0xFF and 16 bits
    // up to 65533, then 0xFFFF and 32 bits. 65534 can't use the 16-bit form, because 0xFF followed
    // by 0xFFFE would spell the marker again. 70000 is 0x11170, hence 0x70, 0x11, 0x01, 0x00.
    const Case cases[] = {
        {0, {0xFF, 0xFE, 0xFF, 0x00}},
        {254, {0xFF, 0xFE, 0xFF, 0xFE}},
        {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::u16string text(c.length, u'\u00E9');
        // The prefix counts code units, not bytes: length 255 gives 6 prefix bytes and 510 bytes
        // of text.
        const Bytes expected = cat({c.prefix, units(c.length, u'\u00E9')});
        const Bytes bytes = store([&](Archive& ar) { ar.WriteString(text); });
        ASSERT_EQ(bytes, expected);
        MemoryStream stream(bytes);
        Archive ar(Archive::Mode::Load, stream);
        EXPECT_EQ(ar.ReadString(), text);
        // Read back and written again: the same bytes.
        EXPECT_EQ(store([&](Archive& a) { a.WriteString(text); }), bytes);
    }
}

TEST(Archive, EightBitStringsAreWidenedThroughTheCodePage)
{
    // "Base" and "caf\xE9 \x80": unmarked lengths, then code-page bytes.
    const Bytes bytes = {4, 'B', 'a', 's', 'e', 6, 'c', 'a', 'f', 0xE9, ' ', 0x80};
    // The byte 0x80 must come back as the euro sign U+20AC. Plain zero extension would pass for
    // 0xE9 but give U+0080 here.
    MemoryStream stream(bytes);
    Archive ar(Archive::Mode::Load, stream);
    EXPECT_EQ(ar.ReadString(), u"Base");
    EXPECT_EQ(ar.ReadString(), u"caf\u00E9 \u20AC");

    // A 300-character 8-bit string uses the 0xFF + 16-bit prefix without the marker.
    Bytes longForm = {0xFF, 0x2C, 0x01};
    // 0x2C, 0x01 is 0x012C, or 300. Without the marker, each character takes one byte.
    longForm.insert(longForm.end(), 300, 'x');
    MemoryStream s2(longForm);
    Archive ar2(Archive::Mode::Load, s2);
    EXPECT_EQ(ar2.ReadString(), std::u16string(300, u'x'));
}

TEST(Archive, StringLongerThanTheDataFailsWithoutAllocatingItsClaim)
{
    // Claims 2^64 - 2 code units and holds two.
    const Bytes bytes = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                         0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0, 'b', 0};
    // Each length field holds its escape value, so the length widens from 8 to 16, 32 and finally
    // 64 bits. The claim must end as EndOfFile, not as a failed allocation.
    EXPECT_EQ(causeOf(bytes, [](Archive& a) { a.ReadString(); }), Cause::EndOfFile);
}

TEST(Archive, CountsUseSixteenBitsOrAnEscapeAndThirtyTwo)
{
    const Bytes bytes = store([](Archive& ar) {
        ar.WriteCount(0);
        ar.WriteCount(0xFFFE);
        ar.WriteCount(0xFFFF);
        ar.WriteCount(0x12345678);
    });
    // 0xFFFE is the largest count that fits in 16 bits. 0xFFFF is itself the escape, so that count
    // needs the long form: 0xFFFF, then 0x0000FFFF.
    const Bytes expected = {0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(bytes, expected);
    MemoryStream stream(bytes);
    Archive ar(Archive::Mode::Load, stream);
    EXPECT_EQ(ar.ReadCount(), 0u);
    EXPECT_EQ(ar.ReadCount(), 0xFFFEu);
    EXPECT_EQ(ar.ReadCount(), 0xFFFFu);
    EXPECT_EQ(ar.ReadCount(), 0x12345678u);
}

TEST(Archive, ObjectFormWritesClassRecordsThenReferences)
{
    Shape a, b;
    Disc d;
    a.value = 0x0A0A;
    b.value = 0x0B0B;
    d.value = 0x0D0D;
    const Bytes bytes = store([&](Archive& ar) {
        ar.WriteObject(&a);      // new class (index 1), object index 2
        ar.WriteObject(&b);      // class reference 0x8001, object index 3
        ar.WriteObject(nullptr); // null
        ar.WriteObject(&d);      // new class (index 4), object 5
        ar.WriteObject(&a);      // the same object again: its index
    });
    // A new class is 0xFFFF, schema, name length and name, followed by the object's body. Classes
    // and objects draw from one index sequence starting at 1, which leaves 0 for null. A class
    // reference sets the top bit (0x8001), an object reference doesn't (0x0002).
    const Bytes expected = cat({
        {0xFF, 0xFF, 3, 0, 9, 0}, {'T', 'e', 's', 't', 'S', 'h', 'a', 'p', 'e'}, {0x0A, 0x0A},
        {0x01, 0x80, 0x0B, 0x0B},
        {0x00, 0x00},
        {0xFF, 0xFF, 1, 0, 8, 0}, {'T', 'e', 's', 't', 'D', 'i', 's', 'c'}, {0x0D, 0x0D},
        {0x02, 0x00},
    });
    ASSERT_EQ(bytes, expected);

    // The back-reference aside, everything reads back and writes again identically.
    const Bytes firstFour(bytes.begin(), bytes.end() - 2);
    MemoryStream stream(firstFour);
    Archive ar(Archive::Mode::Load, stream);
    auto ra = ar.ReadObjectOf<Shape>();
    auto rb = ar.ReadObjectOf<Shape>();
    auto rn = ar.ReadObjectOf<Shape>();
    auto rd = ar.ReadObjectOf<Shape>();
    // The third result is left out because null is the right answer there. The others must be
    // checked before they are dereferenced below.
    ASSERT_TRUE(ra && rb && rd);
    EXPECT_EQ(rn, nullptr);
    EXPECT_EQ(ra->value, 0x0A0A);
    EXPECT_EQ(ra->seenSchema, 3);
    EXPECT_EQ(rb->value, 0x0B0B);
    // The static type is Shape, but the object was built by the factory of the class named in the
    // record.
    EXPECT_TRUE(rd->IsKindOf(&Disc::runtimeClass));
    EXPECT_EQ(rd->value, 0x0D0D);
    const Bytes again = store([&](Archive& a2) {
        a2.WriteObject(ra.get());
        a2.WriteObject(rb.get());
        a2.WriteObject(nullptr);
        a2.WriteObject(rd.get());
    });
    EXPECT_EQ(again, firstFour);

    // An object already read would get a second owner: refused.
    EXPECT_EQ(causeOf(bytes,
                      [](Archive& a2) {
                          // The first four reads succeed and the fifth meets index 2. It is
                          // refused even though the owners returned by the earlier reads have
                          // already been dropped.
                          for (int i = 0; i < 5; ++i)
                              a2.ReadObject(nullptr);
                      }),
              Cause::BadIndex);
}

TEST(Archive, IndicesBeyondFifteenBitsUseTheBigForm)
{
    // 0x7FFF objects of one class fill the small indices; the class is index 1.
    std::vector<Shape> shapes(0x4000);
    Holder holder;
    const Bytes bytes = store([&](Archive& ar) {
        for (Shape& s : shapes)
            ar.WriteObject(&s); // indices 2 .. 0x4001
        for (Shape& s : shapes)
            ar.WriteObject(&s); // references to them
        ar.WriteObject(&holder); // class 0x4002, object 0x4003
        // These must be other objects than those in shapes, since an object already written would
        // only yield a reference and use no new index. They take 0x4004 to 0x8003.
        std::vector<Shape> more(0x4000);
        for (Shape& s : more)
            ar.WriteObject(&s); // objects up to 0x8003
        ar.WriteObject(&more.back()); // 0x8003: big object index
        Holder second;
        ar.WriteObject(&second); // class reference 0x4002 (small), object 0x8004
    });
    // The reference to the last of "more" is 0x7FFF then the 32-bit index.
    const size_t tail = bytes.size();
    // 0x7FFF is the escape, followed by the index 0x00008003 in 32 bits. That index no longer fits
    // in the 15 bits beside the class flag.
    const Bytes bigRef = {0xFF, 0x7F, 0x03, 0x80, 0x00, 0x00};
    const Bytes holderRef = {0x02, 0xC0, 0x00, 0x00}; // 0x8000 | 0x4002, then a null inner object
    ASSERT_GT(tail, bigRef.size() + holderRef.size());
    // The last ten bytes are the six of bigRef and then the four of holderRef.
    EXPECT_TRUE(std::equal(bigRef.begin(), bigRef.end(), bytes.end() - 10));
    EXPECT_TRUE(std::equal(holderRef.begin(), holderRef.end(), bytes.end() - 4));

    // A class referenced with a big index reads back.
    Bytes big = cat({{0xFF, 0xFF, 1, 0, 10, 0}, {'T', 'e', 's', 't', 'H', 'o', 'l', 'd', 'e', 'r'}, {0, 0}});
    MemoryStream stream(big);
    Archive ar(Archive::Mode::Load, stream);
    EXPECT_TRUE(ar.ReadObjectOf<Holder>());
    // After the 0x7FFF escape the class flag moves to the top of the 32-bit value: 0x80000001 is
    // class index 1. The last two zero bytes are the null inner object.
    const Bytes bigClassRef = {0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80, 0x00, 0x00};
    const Bytes both = cat({big, bigClassRef});
    MemoryStream s2(both);
    Archive ar2(Archive::Mode::Load, s2);
    EXPECT_TRUE(ar2.ReadObjectOf<Holder>());
    EXPECT_TRUE(ar2.ReadObjectOf<Holder>());
}

TEST(Archive, ReadingRefusesUnexpectedUnknownAndBadSchemaClasses)
{
    Shape s;
    Rigid r;
    const Bytes shape = store([&](Archive& ar) { ar.WriteObject(&s); });
    // A base class object does not satisfy a request for the derived class, although the reverse
    // works.
    EXPECT_EQ(causeOf(shape, [](Archive& a) { a.ReadObjectOf<Disc>(); }), Cause::BadClass);
    EXPECT_EQ(causeOf(shape, [](Archive& a) { a.ReadObjectOf<Holder>(); }), Cause::BadClass);

    const Bytes unknown = cat({{0xFF, 0xFF, 1, 0, 7, 0}, {'N', 'o', 'S', 'u', 'c', 'h', '!'}});
    EXPECT_EQ(causeOf(unknown, [](Archive& a) { a.ReadObject(nullptr); }), Cause::BadClass);
    // The root class has no factory and is never created from a file.
    const Bytes root = cat({{0xFF, 0xFF, 0xFF, 0xFF, 7, 0}, {'C', 'O', 'b', 'j', 'e', 'c', 't'}});
    EXPECT_EQ(causeOf(root, [](Archive& a) { a.ReadObject(nullptr); }), Cause::BadClass);

    Bytes rigid = store([&](Archive& ar) { ar.WriteObject(&r); });
    {
        MemoryStream stream(rigid);
        Archive ar(Archive::Mode::Load, stream);
        EXPECT_TRUE(ar.ReadObjectOf<Rigid>());
    }
    // Bytes 0 and 1 hold the new-class tag, so byte 2 is the low byte of the schema, which changes
    // from 2 to 7.
    rigid[2] = 7; // another schema
    EXPECT_EQ(causeOf(rigid, [](Archive& a) { a.ReadObjectOf<Rigid>(); }), Cause::BadSchema);

    // References to indices never defined, or to an object where a class is needed.
    EXPECT_EQ(causeOf(Bytes{0x05, 0x80}, [](Archive& a) { a.ReadObject(nullptr); }), Cause::BadIndex);
    // The class flag with index 0: that index stands for null and never names a class.
    EXPECT_EQ(causeOf(Bytes{0x00, 0x80}, [](Archive& a) { a.ReadObject(nullptr); }), Cause::BadIndex);
    EXPECT_EQ(causeOf(Bytes{0x03, 0x00}, [](Archive& a) { a.ReadObject(nullptr); }), Cause::BadIndex);
    // The stored shape defines class 1 and object 2, so 0x8002 asks for object 2 as if it were a
    // class. The first read has to succeed for index 2 to exist.
    const Bytes objectAsClass = cat({shape, {0x02, 0x80}});
    EXPECT_EQ(causeOf(objectAsClass,
                      [](Archive& a) {
                          a.ReadObject(nullptr);
                          a.ReadObject(nullptr);
                      }),
              Cause::BadIndex);
    // A truncated class record.
    EXPECT_EQ(causeOf(Bytes{0xFF, 0xFF, 1, 0, 9, 0, 'T'}, [](Archive& a) { a.ReadObject(nullptr); }),
              Cause::EndOfFile);
}

TEST(Archive, DeeplyNestedObjectsAreRefused)
{
    // Each 0x8001 that follows opens another Holder inside the one before, so reading recurses one
    // level per pair of bytes. Expecting Generic rather than EndOfFile shows that a depth limit
    // stops it before the data runs out.
    Bytes bytes = cat({{0xFF, 0xFF, 1, 0, 10, 0}, {'T', 'e', 's', 't', 'H', 'o', 'l', 'd', 'e', 'r'}});
    for (int i = 0; i < 100000; ++i) {
        bytes.push_back(0x01);
        bytes.push_back(0x80);
    }
    EXPECT_EQ(causeOf(bytes, [](Archive& a) { a.ReadObject(nullptr); }), Cause::Generic);
}

TEST(Archive, WrongDirectionIsAnError)
{
    MemoryStream stream;
    Archive storing(Archive::Mode::Store, stream);
    try {
        storing.ReadU16();
        FAIL();
    } catch (const ArchiveException& e) {
        // The cause names what the archive is, not what was tried: a storing archive is WriteOnly.
        EXPECT_EQ(e.cause(), Cause::WriteOnly);
    }
    // The stream is empty as well, yet the direction is what gets reported.
    EXPECT_EQ(causeOf(Bytes{}, [](Archive& a) { a.WriteU16(1); }), Cause::ReadOnly);
    EXPECT_EQ(causeOf(Bytes{}, [](Archive& a) { a.WriteObject(nullptr); }), Cause::ReadOnly);
}

TEST(Archive, FileStreamsCarryTheSameBytes)
{
    // The process id keeps test programs running at the same time off each other's file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("archive_test_" + std::to_string(getpid()) + ".bin")).string();
    Shape s;
    s.value = 77;
    {
        FileStream file(path, true);
        ASSERT_TRUE(file.isOpen());
        // Declared after the file so that it is destroyed first, while the stream it refers to
        // still exists.
        Archive ar(Archive::Mode::Store, file);
        ar.WriteString(u"Base");
        ar.WriteObject(&s);
        ar.Flush();
    }
    {
        FileStream file(path, false);
        ASSERT_TRUE(file.isOpen());
        Archive ar(Archive::Mode::Load, file);
        EXPECT_EQ(ar.ReadString(), u"Base");
        EXPECT_EQ(ar.ReadObjectOf<Shape>()->value, 77);
        try {
            // Both items have been consumed, so even one more byte must fail, just as with a
            // memory stream.
            ar.ReadU8();
            FAIL();
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause(), Cause::EndOfFile);
        }
    }
    std::filesystem::remove(path);
    // A missing file opened for reading shows up through isOpen, not as an exception.
    EXPECT_FALSE(FileStream(path, false).isOpen());
}
