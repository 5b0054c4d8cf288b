// Dense matrix: shared storage, arithmetic, inversion, files, archive and variant exchange.
#include "framework/geometry/cmatrix.h"
#include "framework/geometry/qd_variant.h"
#include "framework/geometry/tests/archive_helpers.h"
#include "platform/message_box.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

// Checks a dense matrix of doubles whose copies share one element block until one of them is
// written. Most tests build small matrices from literals, apply one operation and compare the
// result byte for byte; a tolerance is used where rounding differs. Element access takes the
// column first and the row second, while literals and storage run row by row. Expected failures
// are compared by exception text, so the wording of the messages is part of what is tested.
// Matrices of about a million elements repeat the arithmetic on the threaded path, and the last
// tests cover CSV files, the archive, variants and message boxes.
CMatrix fromRows(std::initializer_list<std::initializer_list<double>> rows)
{
    // The first row sets the width, so there must be at least one row and the others should be
    // equally long.
    const int r = int(rows.size()), c = int(rows.begin()->size());
    CMatrix m(c, r);
    int ri = 0;
    for (const auto& row : rows) {
        int ci = 0;
        for (double v : row)
            m.SetAt(ci++, ri, v);
        ++ri;
    }
    return m;
}

// Returns the message of a CMatrixException, so one comparison shows both that the call threw and
// why. A call that returns normally yields a text that matches no expected message, and other
// exception types pass through and fail the test.
std::string expectThrowText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CMatrixException& e) {
        return e.what();
    }
    return "no exception";
}

// The process id keeps test programs running at the same time apart. Within one process the same
// name gives the same path again.
std::string tempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(getpid()))).string();
}

// Binary mode keeps zero bytes and line ends as given. The temporary stream closes at the end of
// the statement, so the file is complete on return.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(CMatrix, CopiesShareUntilTheFirstWrite)
{
    CMatrix a(2, 2);
    EXPECT_EQ(a.GetRefCount(), 1);
    CMatrix b(a);
    EXPECT_EQ(a.GetRefCount(), 2);
    EXPECT_EQ(a.Data(), b.Data());
    // The write makes b leave the shared block first, so both counts fall to 1 and a keeps its
    // zero.
    b.SetAt(1, 1, 5);
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(b.GetRefCount(), 1);
    EXPECT_EQ(a(1, 1), 0);
    EXPECT_EQ(b(1, 1), 5);
    // Self-assignment must not release the only reference before taking it again.
    a = a;
    EXPECT_EQ(a.GetRefCount(), 1);
    a = b;
    EXPECT_EQ(b.GetRefCount(), 2);
    // The default matrix is a single zero. Later tests recognise a failed load by this shape.
    const CMatrix def;
    EXPECT_EQ(def.GetNumColumns(), 1);
    EXPECT_EQ(def.GetNumRows(), 1);
    EXPECT_EQ(def(0, 0), 0);
    const CMatrix id(3, true);
    EXPECT_EQ(id(2, 2), 1);
    EXPECT_EQ(id(1, 2), 0);
}

TEST(CMatrix, SharedBlocksAcrossThreadsAreCountedExactly)
{
    CMatrix source(50, 50);
    source.SetAt(3, 4, 7);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&source, t] {
            // Each pass adds and drops two references to the source's block, and 286 of the 2000
            // passes also detach a copy by writing. A lost update would leave the final count off
            // 1 or free a block still in use.
            for (int i = 0; i < 2000; ++i) {
                CMatrix copy(source);
                CMatrix other = copy;
                if (i % 7 == 0)
                    other.SetAt(0, 0, t); // writes take private blocks
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(source.GetRefCount(), 1);
    EXPECT_EQ(source(3, 4), 7);
    EXPECT_EQ(source(0, 0), 0);
}

TEST(CMatrix, EqualityComparesBytes)
{
    const CMatrix a = fromRows({{1, 2}, {3, 4}});
    const CMatrix b = fromRows({{1, 2}, {3, 4}});
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == CMatrix(a));
    // The two zeros are equal as numbers but differ in the sign bit, so a byte comparison tells
    // them apart.
    const CMatrix z = fromRows({{0.0}}), nz = fromRows({{-0.0}});
    EXPECT_FALSE(z == nz);
    // The same four values in the same order, but one row of four is not two rows of two: the
    // shape counts too.
    EXPECT_FALSE(a == fromRows({{1, 2, 3, 4}}));
}

TEST(CMatrix, ArithmeticAndSizeErrors)
{
    const CMatrix a = fromRows({{1, 2}, {3, 4}, {5, 6}}); // 2 columns, 3 rows
    const CMatrix b = fromRows({{1, 0, 2, 1}, {0, 1, 1, 3}}); // 4 columns, 2 rows
    // The left side's columns must match the right side's rows, here 2 and 2. The result has the
    // right side's columns and the left side's rows; its top right element is 1*1 + 2*3 = 7.
    const CMatrix p = a * b;
    EXPECT_EQ(p.GetNumColumns(), 4);
    EXPECT_EQ(p.GetNumRows(), 3);
    EXPECT_TRUE(p == fromRows({{1, 2, 4, 7}, {3, 4, 10, 15}, {5, 6, 16, 23}}));
    EXPECT_EQ(expectThrowText([&] { (void)(b * a); }), "Matrices do not have common size");
    CMatrix c = a;
    // The failed operations here and below must leave c as it was, since the later c += a and c *=
    // 0.5 only lead back to a from an unchanged c.
    EXPECT_EQ(expectThrowText([&] { c *= a; }), "Matrices do not have common size");
    EXPECT_TRUE(a * 2.0 == fromRows({{2, 4}, {6, 8}, {10, 12}}));
    EXPECT_TRUE(a + a == a * 2.0);
    EXPECT_TRUE(a - a == CMatrix(2, 3));
    EXPECT_EQ(expectThrowText([&] { (void)(a + b); }), "Invalid operation");
    EXPECT_EQ(expectThrowText([&] { c -= b; }), "Invalid operation");
    c += a;
    c *= 0.5;
    EXPECT_TRUE(c == a);
    // This is the transpose times the matrix itself, one row and column per source column: 1+9+25
    // = 35, 2+12+30 = 44 and 4+16+36 = 56.
    EXPECT_TRUE(a.TransposeProduct() == fromRows({{35, 44}, {44, 56}}));
    // The factors form one column with one entry per row.
    EXPECT_TRUE(a.ScaleRows(fromRows({{1}, {0}, {-1}})) == fromRows({{1, 2}, {0, 0}, {-5, -6}}));
    // Adding a matrix to itself through a shared block.
    CMatrix d = a, e = a;
    d += e;
    EXPECT_TRUE(d == a * 2.0);
    EXPECT_TRUE(e == a);
}

TEST(CMatrix, LargeElementLoopsAgreeWithTheSmallPath)
{
    // Above the size from which the element loops run on several threads.
    const int columns = 1100, rows = 1000;
    // The elements are whole numbers, so sums, differences and doubling are exact and the results
    // can be compared byte for byte however the work is divided.
    CMatrix big(columns, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            big.SetAt(c, r, c - 2.0 * r);
    CMatrix twice = big;
    twice *= 2.0;
    EXPECT_EQ(big(5, 7), 5 - 14.0); // the copy was unshared before the threads wrote
    CMatrix diff = twice - big;
    EXPECT_TRUE(diff == big);
    diff -= big;
    EXPECT_TRUE(diff == CMatrix(columns, rows));
    diff += big;
    EXPECT_TRUE(diff == big);
    const CMatrix r = big.Rescaled(0, 1);
    // The lowest value, -1998, is in the first column of the last row and the highest, 1099, in
    // the last column of the first row; these become exactly 0 and 1. Element (10, 10) holds -10
    // and becomes 1988 / 3097.
    const double lo = -2.0 * (rows - 1), hi = columns - 1;
    EXPECT_EQ(r(0, rows - 1), 0);
    EXPECT_EQ(r(columns - 1, 0), 1);
    EXPECT_DOUBLE_EQ(r(10, 10), (10 - 20.0 - lo) * 1 / (hi - lo));
    // The smaller side, 1000, is kept and columns are picked at a whole-number stride. 1100 / 1000
    // gives stride 1, so column 999 comes from column 999 and the last hundred are dropped.
    const CMatrix sq = big.Squared();
    EXPECT_EQ(sq.GetNumColumns(), rows);
    EXPECT_EQ(sq(rows - 1, rows - 1), big(rows - 1, rows - 1));
    const CMatrix square(1024, 1024);
    EXPECT_EQ(CMatrix(square).Diagonal().GetNumColumns(), 1024);
    QD_Variant v;
    big.ToSafeArray(v);
    EXPECT_TRUE(CMatrix(v) == big);
}

TEST(CMatrix, ShapeOperations)
{
    CMatrix a = fromRows({{1, 2, 3}, {4, 5, 6}});
    EXPECT_TRUE(a.Transpose() == fromRows({{1, 4}, {2, 5}, {3, 6}}));
    CMatrix t = a;
    t.TransposeInPlace();
    EXPECT_TRUE(t == a.Transpose());
    const double col[2] = {7, 8};
    CMatrix c = a;
    // The array carries one value per existing row; AddRow below needs one per existing column.
    c.AddColumn(col);
    EXPECT_TRUE(c == fromRows({{1, 2, 3, 7}, {4, 5, 6, 8}}));
    const double row[3] = {9, 9, 9};
    c = a;
    c.AddRow(row);
    EXPECT_TRUE(c == fromRows({{1, 2, 3}, {4, 5, 6}, {9, 9, 9}}));
    EXPECT_TRUE(a.ConcatenatedColumns(fromRows({{0}, {1}})) == fromRows({{1, 2, 3, 0}, {4, 5, 6, 1}}));
    EXPECT_TRUE(a.ConcatenatedRows(a).GetNumRows() == 4);
    // Joining columns needs equal row counts, joining rows equal column counts. Both failures must
    // leave a unchanged, as it is used again below.
    EXPECT_EQ(expectThrowText([&] { a.ConcatenateColumns(fromRows({{0}})); }), "Cannot concatenate matrices, not same size");
    EXPECT_EQ(expectThrowText([&] { a.ConcatenateRows(fromRows({{0}})); }), "Cannot concatenate matrices, not same size");
    c = a;
    // Row indices outside 0 to 1 are ignored without an exception, unlike the sub-matrix calls
    // below.
    c.RemoveRow(2);
    c.RemoveRow(-1);
    EXPECT_TRUE(c == a);
    c.RemoveRow(0);
    EXPECT_TRUE(c == fromRows({{4, 5, 6}}));
    // The arguments are first column, first row, column count and row count. Asking for two
    // columns from column 2, as below, would need column 3 of a matrix that ends at 2.
    EXPECT_TRUE(a.SubMatrix(1, 0, 2, 2) == fromRows({{2, 3}, {5, 6}}));
    EXPECT_EQ(expectThrowText([&] { (void)a.SubMatrix(2, 0, 2, 1); }), "Sub matrix is not contained in source");
    EXPECT_EQ(expectThrowText([&] { (void)a.SubMatrix(-1, 0, 1, 1); }), "Sub matrix is not contained in source");
    c = a;
    c.SetSubMatrix(1, 1, fromRows({{0, 0}}));
    EXPECT_TRUE(c == fromRows({{1, 2, 3}, {4, 0, 0}}));
    c.SwapRows(0, 1);
    EXPECT_TRUE(c == fromRows({{4, 0, 0}, {1, 2, 3}}));
    EXPECT_EQ(expectThrowText([&] { c.SetSubMatrix(2, 1, fromRows({{0, 0}})); }), "Index outside the matrix");
}

TEST(CMatrix, SortingIsStable)
{
    // The second column holds the original row number, so the order of rows with equal keys can be
    // seen: the two 3s must stay as 0, 2.
    const CMatrix a = fromRows({{3, 0}, {1, 1}, {3, 2}, {1, 3}, {2, 4}});
    EXPECT_TRUE(a.SortedByColumn(0) == fromRows({{1, 1}, {1, 3}, {2, 4}, {3, 0}, {3, 2}}));
    CMatrix b = a;
    // Both row bounds are inclusive: rows 1 to 3 are sorted by column 0, while rows 0 and 4 stay
    // in place.
    b.SortRows(1, 3, 0);
    EXPECT_TRUE(b == fromRows({{3, 0}, {1, 1}, {1, 3}, {3, 2}, {2, 4}}));
}

TEST(CMatrix, SquarizeRescaleAndReductions)
{
    CMatrix wide(10, 4);
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 4; ++r)
            wide.SetAt(c, r, 10 * r + c);
    // Ten columns reduced to four give the stride 10 / 4 = 2, so columns 0, 2, 4 and 6 remain. The
    // last element is 10*3 + 6 = 36.
    const CMatrix sq = wide.Squared();
    ASSERT_EQ(sq.GetNumColumns(), 4);
    EXPECT_EQ(sq(1, 0), 2);
    EXPECT_EQ(sq(3, 3), 36);
    // A side of zero leaves no stride to compute; the result has no rows either.
    CMatrix empty(0, 3);
    empty.Squarize();
    EXPECT_EQ(empty.GetNumColumns(), 0);
    EXPECT_EQ(empty.GetNumRows(), 0);

    // With equal minimum and maximum there is no span to divide by, so the elements take the lower
    // bound instead of NaN.
    CMatrix constant = fromRows({{2, 2}, {2, 2}});
    constant.Rescale(-1, 1);
    EXPECT_TRUE(constant == fromRows({{-1, -1}, {-1, -1}}));
    double lo, hi;
    wide.MinMax(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 39);
    EXPECT_EQ(wide.ColumnMax(2), 32);
    EXPECT_EQ(wide.ColumnMin(2), 2);
    EXPECT_EQ(wide.ColumnSum(0), 60);
    // Column 0 holds 0, 10, 20 and 30, giving 0+100+400+900; row 0 holds 0 to 9, whose squares add
    // up to 285.
    EXPECT_EQ(wide.ColumnSquareSum(0), 1400);
    EXPECT_EQ(wide.RowSquareSum(0), 285);
    EXPECT_TRUE(fromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}).Diagonal() == fromRows({{1, 5, 9}}));
    EXPECT_EQ(expectThrowText([&] { (void)wide.Diagonal(); }), "Can only extract diagonal from square matrix");
}

TEST(CMatrix, GaussJordanInversion)
{
    // The zero in the first pivot position forces an exchange before elimination can start. This
    // matrix is its own inverse.
    CMatrix swap = fromRows({{0, 1}, {1, 0}});
    ASSERT_TRUE(swap.Invert());
    EXPECT_TRUE(swap == fromRows({{0, 1}, {1, 0}}));
    // The second column offers no pivot. Invert reports this through its return value, whereas
    // Inverse throws.
    CMatrix zeroColumn = fromRows({{1, 0}, {2, 0}});
    EXPECT_FALSE(zeroColumn.Invert());
    EXPECT_EQ(expectThrowText([&] { (void)zeroColumn.Inverse(); }), "Matrix is singular.");
    EXPECT_EQ(expectThrowText([&] { (void)CMatrix(2, 3).Inverse(); }), "Matrix must be square.");
    CMatrix none(0, 0);
    EXPECT_TRUE(none.Invert());

    std::mt19937_64 rng(8);
    std::uniform_real_distribution<double> u(-1, 1);
    CMatrix a(12, 12);
    // The 4 added on the diagonal keeps the random matrix well away from singular, so the narrow
    // error limit below can hold. The fixed seed makes the run repeatable.
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c)
            a.SetAt(c, r, u(rng) + (r == c ? 4 : 0));
    const CMatrix product = a * a.Inverse();
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c)
            EXPECT_NEAR(product(c, r), r == c ? 1 : 0, 1e-13);
}

TEST(CMatrix, TextDumpAndRowString)
{
    const CMatrix a = fromRows({{1.5, -2}});
    EXPECT_EQ(a.RowToString(0), u"1.500000,-2.000000");
    testing::internal::CaptureStdout();
    a.Dump();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Num columns     : 2\nNum rows        : 1\n"), std::string::npos);
    // The dump uses scientific notation and ends the row with a comma, unlike RowToString. It also
    // prints the reference count, so a must own its block alone here.
    EXPECT_NE(out.find("Reference count : 1\nRow  0,1.500000e+00,-2.000000e+00,\n"), std::string::npos);
}

TEST(CMatrix, CsvReadingRules)
{
    struct Case {
        std::string text;
        int columns, rows;
        std::vector<double> values;
    };
    const double nan = std::nan("");
    // The first line fixes the column count: shorter rows are filled with NaN and longer ones cut.
    // An empty line ends the reading, so 7,8,9 is not read; if it comes first or the text is
    // empty, the result has no columns but one row. Adjacent commas count as one, yet a comma at
    // the end of the text adds a zero. Text after a number is ignored, a field without a number is
    // 0, and a lone carriage return also ends a line.
    const Case cases[] = {
        {"1,2,3\r\n4,5,6\r\n\r\n7,8,9\r\n", 3, 2, {1, 2, 3, 4, 5, 6}},
        {"1,,2\n", 2, 1, {1, 2}},
        {"1,2,", 3, 1, {1, 2, 0}},
        {"1,2,3\n4\n", 3, 2, {1, 2, 3, 4, nan, nan}},
        {"1,2\n3,4,5\n", 2, 2, {1, 2, 3, 4}},
        {"", 0, 1, {}},
        {"\n1,2\n", 0, 1, {}},
        {" 1.5e3mm, -2\r7,x\n\r", 2, 2, {1500, -2, 7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CMatrix m = CMatrix::ReadCsvText(c.text);
        ASSERT_EQ(m.GetNumColumns(), c.columns);
        ASSERT_EQ(m.GetNumRows(), c.rows);
        for (size_t i = 0; i < c.values.size(); ++i) {
            // NaN is unequal even to itself, so padded elements need their own check.
            if (std::isnan(c.values[i]))
                EXPECT_TRUE(std::isnan(m.Data()[i])) << i;
            else
                EXPECT_EQ(m.Data()[i], c.values[i]) << i;
        }
    }
    // A missing file gives the default matrix, not an exception.
    const CMatrix missing = CMatrix::ReadCsv(tempPath("no_such_matrix_"));
    EXPECT_EQ(missing.GetNumColumns(), 1);
    EXPECT_EQ(missing(0, 0), 0);
}

TEST(CMatrix, CsvWriterAndReaderRoundTrip)
{
    // Six decimals are enough to restore each of these values exactly, which the byte comparison
    // after reading back requires.
    const CMatrix a = fromRows({{1.25, -3, 1e6}, {0.000001, 42, -0.5}});
    const std::string path = tempPath("cmatrix_csv_");
    a.WriteCsv(path);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "1.250000,-3.000000,1000000.000000\r\n0.000001,42.000000,-0.500000\r\n");
    EXPECT_TRUE(CMatrix::ReadCsv(path) == a);
    // A file written as UTF-16 by the original platform's writer reads too.
    std::string wide;
    // For these characters UTF-16 is the character's byte followed by a zero byte. No byte order
    // mark is written, so the reader must recognise the encoding without one.
    for (char ch : std::string("1.5,2\r\n3,4\r\n")) {
        wide += ch;
        wide += '\0';
    }
    writeFile(path, wide);
    EXPECT_TRUE(CMatrix::ReadCsv(path) == fromRows({{1.5, 2}, {3, 4}}));
    std::filesystem::remove(path);
}

TEST(CMatrix, ArchiveFormAndItsChecks)
{
    const CMatrix a = fromRows({{1, 2, 3}, {4, 5, 6}});
    const Bytes bytes = serialized(a);
    const Bytes head = {0x74, 0x61, 0x4D, 0x43, 0x43, 0x78, 0x69, 0x72, 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0};
    // A head of 20 bytes precedes the six doubles, which are stored row by row. The altered heads
    // below rely on the columns being at offset 12 and the rows at offset 16, low byte first.
    ASSERT_EQ(bytes.size(), 20u + 8 * 6);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    EXPECT_TRUE(std::equal(bytes.begin() + 20, bytes.end(), doublesBytes({1, 2, 3, 4, 5, 6}).begin()));
    CMatrix back;
    // Loading must give back a block of its own; writing into the shared one would change sharer
    // as well.
    CMatrix sharer = back;
    deserialize(back, bytes);
    EXPECT_TRUE(back == a);
    EXPECT_EQ(back.GetRefCount(), 1);
    EXPECT_EQ(sharer.GetNumColumns(), 1);

    using Cause = platform::ArchiveException::Cause;
    // Loads into a fresh matrix and returns the cause of the failure. ReadOnly stands for a load
    // that did not throw, as no case expects it.
    auto causeOf = [](Bytes b) {
        CMatrix m;
        try {
            deserialize(m, b);
        } catch (const platform::ArchiveException& e) {
            EXPECT_EQ(m.GetNumColumns(), 1); // untouched
            return e.cause();
        }
        return Cause::ReadOnly;
    };
    Bytes wrong = bytes;
    wrong[0] = 0;
    EXPECT_EQ(causeOf(wrong), Cause::BadClass);
    // Only the last byte of the last element is missing, yet the target must still be untouched.
    Bytes truncated(bytes.begin(), bytes.end() - 1);
    EXPECT_EQ(causeOf(truncated), Cause::EndOfFile);
    Bytes huge = head;
    huge[12] = huge[13] = huge[14] = 0xFF, huge[15] = 0x7F; // 2^31 - 1 columns
    // About 4.6e18 elements of 8 bytes each need more than 64 bits can count.
    huge[16] = huge[17] = huge[18] = 0xFF, huge[19] = 0x7F; // and rows: the byte count overflows
    EXPECT_EQ(causeOf(huge), Cause::Generic);
    Bytes large = head;
    large[12] = 0x40, large[13] = 0x42, large[14] = 0x0F, large[15] = 0; // 10^6 columns
    large[16] = 0x40, large[17] = 0x42, large[18] = 0x0F, large[19] = 0; // 10^6 rows, 8 TB claimed
    large.insert(large.end(), 64, 0);
    // This size does fit in 64 bits, but only 64 bytes follow the head. The load must report the
    // early end, not fail on the claimed amount of memory.
    EXPECT_EQ(causeOf(large), Cause::EndOfFile);
    Bytes negative = head;
    // Setting the top bit turns the column count negative.
    negative[15] = 0x80;
    EXPECT_EQ(causeOf(negative), Cause::Generic);

    // Through the object form, with its class record.
    platform::MemoryStream stream;
    {
        // The inner scope ends the storing archive before the stream's bytes are examined.
        platform::Archive ar(platform::Archive::Mode::Store, stream);
        ar.WriteObject(&a);
    }
    const Bytes record = {0xFF, 0xFF, 1, 0, 7, 0, 'C', 'M', 'a', 't', 'r', 'i', 'x'};
    EXPECT_TRUE(std::equal(record.begin(), record.end(), stream.bytes().begin()));
    platform::MemoryStream in(stream.bytes());
    platform::Archive ar(platform::Archive::Mode::Load, in);
    EXPECT_TRUE(*ar.ReadObjectOf<CMatrix>() == a);
}

TEST(CMatrix, VariantExchange)
{
    const CMatrix a = fromRows({{1, 2, 3}, {4, 5, 6}});
    QD_Variant v;
    a.ToSafeArray(v);
    EXPECT_EQ(v.vt, 0x2005);
    ASSERT_TRUE(v.array);
    EXPECT_EQ(v.array->bounds[0].elements, 3u);
    EXPECT_EQ(v.array->bounds[1].elements, 2u);
    // Columns are the first dimension, so element (column, row) is at column * 2 + row and the 3
    // from column 2, row 0 is at index 4. The matrix itself stores row by row, so both conversions
    // must reorder.
    EXPECT_EQ(v.array->data, (std::vector<double>{1, 4, 2, 5, 3, 6})); // second dimension fastest
    EXPECT_TRUE(CMatrix(v) == a);

    QD_Variant bad;
    EXPECT_EQ(expectThrowText([&] { CMatrix m(bad); }), "Not a SafeArray");
    // The array pointer is still empty here, so the element type must be checked before the array
    // is used.
    bad.vt = QD_VT_ARRAY | 3;
    EXPECT_EQ(expectThrowText([&] { CMatrix m(bad); }), "Not a double SafeArray");
    bad.vt = QD_VT_ARRAY | QD_VT_R8;
    bad.array = std::make_unique<QD_SafeArray>();
    bad.array->bounds.resize(1);
    EXPECT_EQ(expectThrowText([&] { CMatrix m(bad); }), "SafeArray, incorrect number of dimensions");
    // The bounds promise 4 * 4 = 16 elements while the data is empty. Once 16 values are assigned,
    // the same bounds are accepted.
    bad.array->bounds = {{4, 1}, {4, -3}};
    EXPECT_EQ(expectThrowText([&] { CMatrix m(bad); }), "SafeArray access error");
    bad.array->data.assign(16, 1.0);
    EXPECT_EQ(CMatrix(bad).GetNumColumns(), 4); // lower bounds do not matter
}

TEST(CMatrix, FileErrorsAreShownInAMessageBox)
{
    // Supplies the answer and records the texts for the whole test, so no box waits for a user.
    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    // A folder opens but cannot be read.
    const CMatrix m = CMatrix::ReadCsv(std::filesystem::temp_directory_path().string());
    EXPECT_EQ(m.GetNumColumns(), 1);
    EXPECT_EQ(m(0, 0), 0);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.lastText(), u"Access denied");
    // A missing file shows nothing.
    CMatrix::ReadCsv(tempPath("no_such_matrix_"));
    // Still one box: a file that is not there is treated as an empty result, not as an error to
    // show.
    EXPECT_EQ(boxes.count(), 1u);
    // A full disk while writing shows the platform's description.
    if (std::filesystem::exists("/dev/full")) {
        // Writes to this device fail for lack of space. So short a text may sit in a buffer until
        // the file is flushed or closed, so failures at that point count too.
        fromRows({{1, 2}}).WriteCsv("/dev/full");
        EXPECT_EQ(boxes.count(), 2u);
    }
}
