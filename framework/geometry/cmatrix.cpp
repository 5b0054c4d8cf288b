// CMatrix storage, copy-on-write, arithmetic, shape operations and inversion.
#include "framework/geometry/cmatrix.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Element loops below this size run on the calling thread: these loops are bound by memory,
// and threads cost more than they save on smaller matrices. The test is made before the
// parallel region, which costs its set-up even when told to run on one thread.
constexpr size_t kParallelThreshold = size_t(1) << 20;

// Above the threshold the calls of f run on several threads in no fixed order, so f(i) may write
// only what belongs to element i and must not throw out of the loop.
template <class F> void forEachElement(size_t n, F&& f)
{
    if (n < kParallelThreshold) {
        for (size_t i = 0; i < n; ++i)
            f(i);
        return;
    }
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(n); ++i)
        f(size_t(i));
}

size_t elementCount(int columns, int rows)
{
    if (columns < 0 || rows < 0)
        throw CMatrixException("Invalid matrix size");
    const size_t n = size_t(columns) * size_t(rows);
    // Leaves room for the count slot too: AllocData asks for (n + 1) * sizeof(double) bytes, and
    // that product must not wrap.
    if (n >= std::numeric_limits<size_t>::max() / sizeof(double) - 1)
        throw CMatrixException("Invalid matrix size");
    return n;
}

// The count lives in the slot after the elements.
std::atomic<int32_t>& countSlot(double* block, size_t n)
{
    // The slot was reached as a double but holds an atomic built there by AllocData; launder gives
    // a valid pointer to that object. The n passed in must be the element count the block was
    // allocated with, or another place is read as the count.
    return *std::launder(reinterpret_cast<std::atomic<int32_t>*>(block + n));
}

// Pairs with the plain ::operator new in AllocData; doubles and the atomic count need no
// destructor call.
void freeBlock(double* block)
{
    ::operator delete(static_cast<void*>(block));
}

void requireIndex(bool inside)
{
    if (!inside)
        throw CMatrixException("Index outside the matrix");
}

} // namespace

double* CMatrix::AllocData(int columns, int rows)
{
    const size_t n = elementCount(columns, rows);
    // The extra slot means that even a 0 x 0 matrix owns a real block with a count in it.
    void* raw = ::operator new(sizeof(double) * (n + 1));
    double* block = static_cast<double*>(raw);
    for (size_t i = 0; i < n; ++i)
        ::new (block + i) double(0.0);
    // The count fills only four of the slot's eight bytes; this clears the rest as well.
    std::memset(static_cast<void*>(block + n), 0, sizeof(double));
    ::new (static_cast<void*>(block + n)) std::atomic<int32_t>(0);
    return block;
}

// Does not let go of a block already held, so the caller must have called Release() or hold none.
// The sizes are set before AddRef(), which finds the count slot through them.
void CMatrix::take(double* block, int columns, int rows)
{
    m_columns = columns;
    m_rows = rows;
    m_data = block;
    AddRef();
}

CMatrix::CMatrix()
{
    take(AllocData(1, 1), 1, 1);
}

CMatrix::CMatrix(int columns, int rows)
{
    take(AllocData(columns, rows), columns, rows);
}

CMatrix::CMatrix(int n, bool identity)
{
    take(AllocData(n, n), n, n);
    if (identity)
        for (int i = 0; i < n; ++i)
            m_data[index(i, i)] = 1;
}

// Copies no elements: both matrices share the block until one of them calls writable().
CMatrix::CMatrix(const CMatrix& other) : Object(), m_columns(other.m_columns), m_rows(other.m_rows), m_data(other.m_data)
{
    AddRef();
}

CMatrix& CMatrix::operator=(const CMatrix& other)
{
    if (this == &other)
        return *this;
    double* block = other.m_data;
    // The slot is located with other's size, because this matrix still has its old one.
    countSlot(block, other.count()).fetch_add(1, std::memory_order_relaxed);
    // Must come before the sizes change: Release() uses the old columns and rows to find the old
    // block's count.
    Release();
    m_columns = other.m_columns;
    m_rows = other.m_rows;
    m_data = block;
    return *this;
}

CMatrix::~CMatrix()
{
    Release();
}

void CMatrix::AddRef()
{
    countSlot(m_data, count()).fetch_add(1, std::memory_order_relaxed);
}

// Gives up this matrix's reference. When others still hold the block, m_data keeps pointing at it
// although it is no longer counted here, so the caller must replace m_data at once or be the
// destructor.
void CMatrix::Release()
{
    if (!m_data)
        return;
    // fetch_sub returns the value before the decrement, so 1 means this was the last holder.
    // Acquire-release order makes the other holders' earlier accesses finish before the block is
    // freed.
    if (countSlot(m_data, count()).fetch_sub(1, std::memory_order_acq_rel) == 1) {
        freeBlock(m_data);
        m_data = nullptr;
    }
}

int CMatrix::GetRefCount() const
{
    // Acquire pairs with the decrement in Release(): a writer that sees 1 also sees that former
    // sharers are done with the block.
    return countSlot(m_data, count()).load(std::memory_order_acquire);
}

// Must be called before writing through m_data, unless the matrix was just allocated and is not
// yet shared. Earlier pointers from Data() may refer to the old block afterwards.
double* CMatrix::writable()
{
    if (GetRefCount() > 1) {
        // Allocating first means that a failure here throws with this matrix still intact and
        // holding its reference.
        double* copy = AllocData(m_columns, m_rows);
        std::memcpy(copy, m_data, count() * sizeof(double));
        // Released, not merely decremented: another holder may let go at the same moment.
        Release();
        m_data = copy;
        AddRef();
    }
    return m_data;
}

bool CMatrix::SetAt(int column, int row, double value)
{
    // Checks the count on each call, so the bulk loops in this class fetch the pointer from
    // writable() once instead.
    writable()[index(column, row)] = value;
    return true;
}

bool CMatrix::operator==(const CMatrix& other) const
{
    if (this == &other || m_data == other.m_data)
        return true;
    // Bytes are compared, not values: 0.0 and -0.0 differ, while NaNs with equal bits match. The
    // shape counts even without elements, so 0 x 5 differs from 5 x 0.
    return m_columns == other.m_columns && m_rows == other.m_rows &&
           std::memcmp(m_data, other.m_data, count() * sizeof(double)) == 0;
}

CMatrix CMatrix::operator*(double s) const
{
    CMatrix r(*this);
    // r shares the block with this matrix at this point; writable() splits it off, so the source
    // stays unchanged.
    double* d = r.writable();
    for (size_t i = 0; i < count(); ++i)
        d[i] *= s;
    return r;
}

CMatrix CMatrix::operator*(const CMatrix& b) const
{
    if (b.m_rows != m_columns)
        throw CMatrixException("Matrices do not have common size");
    // The elements start at zero, which the summing below depends on. The block is new and
    // unshared, so it is written without writable().
    CMatrix r(b.m_columns, m_rows);
    double* out = r.m_data;
    const size_t bc = size_t(b.m_columns);
    // Each element still sums over k in increasing order.
    for (int row = 0; row < m_rows; ++row) {
        double* outRow = out + size_t(row) * bc;
        // With k outside the column loop, the inner loop runs along one row of b and one row of
        // the result, both contiguous in memory, instead of jumping down a column of b.
        for (int k = 0; k < m_columns; ++k) {
            const double a = GetAt(k, row);
            const double* bRow = b.m_data + size_t(k) * bc;
            for (size_t c = 0; c < bc; ++c)
                outRow[c] += a * bRow[c];
        }
    }
    return r;
}

CMatrix& CMatrix::operator*=(const CMatrix& b)
{
    *this = *this * b;
    return *this;
}

CMatrix& CMatrix::operator*=(double s)
{
    double* d = writable();
    forEachElement(count(), [&](size_t i) { d[i] *= s; });
    return *this;
}

CMatrix CMatrix::operator+(const CMatrix& b) const
{
    // Starts as a shared copy; the += then detaches r before it writes.
    CMatrix r(*this);
    r += b;
    return r;
}

CMatrix CMatrix::operator-(const CMatrix& b) const
{
    CMatrix r(*this);
    r -= b;
    return r;
}

CMatrix& CMatrix::operator+=(const CMatrix& b)
{
    if (b.m_columns != m_columns || b.m_rows != m_rows)
        throw CMatrixException("Invalid operation");
    const CMatrix keep(b); // b may share this block
    // If b is this very matrix, `keep` has raised the count to at least 2, so writable() makes a
    // copy and e goes on reading the untouched elements.
    double* d = writable();
    const double* e = keep.m_data;
    forEachElement(count(), [&](size_t i) { d[i] += e[i]; });
    return *this;
}

CMatrix& CMatrix::operator-=(const CMatrix& b)
{
    if (b.m_columns != m_columns || b.m_rows != m_rows)
        throw CMatrixException("Invalid operation");
    const CMatrix keep(b);
    double* d = writable();
    const double* e = keep.m_data;
    forEachElement(count(), [&](size_t i) { d[i] -= e[i]; });
    return *this;
}

CMatrix CMatrix::TransposeProduct() const
{
    // The result is square in the number of columns: element (j, i) is the dot product of columns
    // i and j. Without rows each sum stays 0.
    CMatrix r(m_columns, m_columns);
    for (int i = 0; i < m_columns; ++i)
        for (int j = 0; j < m_columns; ++j) {
            double s = 0;
            for (int k = 0; k < m_rows; ++k)
                s += GetAt(i, k) * GetAt(j, k);
            r.m_data[r.index(j, i)] = s;
        }
    return r;
}

CMatrix CMatrix::ScaleRows(const CMatrix& v) const
{
    // v may have more rows than needed; those beyond m_rows are ignored, as are its columns after
    // the first.
    requireIndex(v.m_rows >= m_rows && v.m_columns >= 1);
    CMatrix r(*this);
    double* d = r.writable();
    for (int row = 0; row < m_rows; ++row)
        for (int c = 0; c < m_columns; ++c)
            d[index(c, row)] *= v.GetAt(0, row);
    return r;
}

CMatrix CMatrix::Transpose() const
{
    // The row width changes, so writes must use r's own index(). In a matrix of 3 columns and 2
    // rows, element (2, 0) sits at offset 2 and goes to (0, 2) in r, offset 0 + 2 * 2 = 4.
    CMatrix r(m_rows, m_columns);
    for (int row = 0; row < m_rows; ++row)
        for (int c = 0; c < m_columns; ++c)
            r.m_data[r.index(row, c)] = GetAt(c, row);
    return r;
}

void CMatrix::TransposeInPlace()
{
    *this = Transpose();
}

void CMatrix::AddColumn(const double* values)
{
    // A wider row shifts the offset of each later row, so the elements are copied one by one into
    // a new block. `values` must hold m_rows doubles; it is read before the old block is released,
    // so it may point into this matrix.
    CMatrix r(m_columns + 1, m_rows);
    for (int row = 0; row < m_rows; ++row) {
        for (int c = 0; c < m_columns; ++c)
            r.m_data[r.index(c, row)] = GetAt(c, row);
        r.m_data[r.index(m_columns, row)] = values[row];
    }
    *this = r;
}

void CMatrix::AddRow(const double* values)
{
    CMatrix r(m_columns, m_rows + 1);
    // The width stays the same, so the old elements keep their offsets and one copy moves them
    // all; the new row follows them.
    std::memcpy(r.m_data, m_data, count() * sizeof(double));
    for (int c = 0; c < m_columns; ++c)
        r.m_data[r.index(c, m_rows)] = values[c];
    *this = r;
}

CMatrix CMatrix::ConcatenatedColumns(const CMatrix& b) const
{
    if (b.m_rows != m_rows)
        throw CMatrixException("Cannot concatenate matrices, not same size");
    CMatrix r(m_columns + b.m_columns, m_rows);
    for (int row = 0; row < m_rows; ++row) {
        for (int c = 0; c < m_columns; ++c)
            r.m_data[r.index(c, row)] = GetAt(c, row);
        for (int c = 0; c < b.m_columns; ++c)
            r.m_data[r.index(m_columns + c, row)] = b.GetAt(c, row);
    }
    return r;
}

void CMatrix::ConcatenateColumns(const CMatrix& b)
{
    *this = ConcatenatedColumns(b);
}

CMatrix CMatrix::ConcatenatedRows(const CMatrix& b) const
{
    if (b.m_columns != m_columns)
        throw CMatrixException("Cannot concatenate matrices, not same size");
    CMatrix r(m_columns, m_rows + b.m_rows);
    std::memcpy(r.m_data, m_data, count() * sizeof(double));
    // Storage is row after row and the widths are equal, so b's whole block fits directly behind
    // this one's.
    std::memcpy(r.m_data + count(), b.m_data, b.count() * sizeof(double));
    return r;
}

void CMatrix::ConcatenateRows(const CMatrix& b)
{
    *this = ConcatenatedRows(b);
}

void CMatrix::RemoveRow(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    CMatrix r(m_columns, m_rows - 1);
    // k walks the source rows and `out` the kept ones; they part after the removed row. Removing
    // the only row leaves a matrix with its columns and 0 rows.
    for (int k = 0, out = 0; k < m_rows; ++k) {
        if (k == row)
            continue;
        std::memcpy(r.m_data + r.index(0, out), m_data + index(0, k), size_t(m_columns) * sizeof(double));
        ++out;
    }
    *this = r;
}

CMatrix CMatrix::SubMatrix(int column, int row, int columns, int rows) const
{
    // The sums are made in 64 bits, since column + columns could overflow an int and pass the
    // test.
    if (column < 0 || row < 0 || columns < 0 || rows < 0 || column + int64_t(columns) > m_columns ||
        row + int64_t(rows) > m_rows)
        throw CMatrixException("Sub matrix is not contained in source");
    CMatrix r(columns, rows);
    for (int rr = 0; rr < rows; ++rr)
        for (int c = 0; c < columns; ++c)
            r.m_data[r.index(c, rr)] = GetAt(column + c, row + rr);
    return r;
}

void CMatrix::SetSubMatrix(int column, int row, const CMatrix& b)
{
    requireIndex(column >= 0 && row >= 0 && column + int64_t(b.m_columns) <= m_columns &&
                 row + int64_t(b.m_rows) <= m_rows);
    // Holds the source block, which b may share with this matrix, so that the writes below go to a
    // separate copy.
    const CMatrix keep(b);
    double* d = writable();
    for (int rr = 0; rr < keep.m_rows; ++rr)
        for (int c = 0; c < keep.m_columns; ++c)
            d[index(column + c, row + rr)] = keep.GetAt(c, rr);
}

void CMatrix::SwapRows(int r1, int r2)
{
    requireIndex(r1 >= 0 && r2 >= 0 && r1 < m_rows && r2 < m_rows);
    // swap_ranges needs ranges that do not overlap, and returning here also spares a shared block
    // from being copied.
    if (r1 == r2)
        return;
    double* d = writable();
    std::swap_ranges(d + index(0, r1), d + index(0, r1) + m_columns, d + index(0, r2));
}

void CMatrix::SortRows(int first, int last, int column)
{
    // Tested before the indices, so a range of one row or none is accepted whatever the column;
    // SortedByColumn relies on this for an empty matrix.
    if (last <= first)
        return;
    requireIndex(first >= 0 && last < m_rows && column >= 0 && column < m_columns);
    // A bubble sort: each pass carries the largest value to `last`, which then moves up by one.
    // Values 3, 1, 2 become 1, 2, 3 in the first pass, and the second finds nothing to swap and
    // stops. The time grows with the square of the row count.
    while (last > first) {
        bool swapped = false;
        // The strict comparison keeps equal rows in their order. A NaN compares false, so it is
        // not swapped and can leave the rows around it unsorted.
        for (int i = first; i < last; ++i)
            if (GetAt(column, i) > GetAt(column, i + 1)) {
                SwapRows(i, i + 1);
                swapped = true;
            }
        if (!swapped)
            break;
        --last;
    }
}

CMatrix CMatrix::SortedByColumn(int column) const
{
    CMatrix r(*this);
    r.SortRows(0, m_rows - 1, column);
    return r;
}

void CMatrix::Squarize()
{
    const int n = std::min(m_columns, m_rows);
    if (n == 0) {
        *this = CMatrix(0, 0);
        return;
    }
    // Integer division gives whole steps: 7 columns and 3 rows give n = 3, a column step of 2 and
    // a row step of 1, so columns 0, 2 and 4 are taken. The last index, (n - 1) * step, stays
    // inside the matrix.
    const double columnStep = double(m_columns / n), rowStep = double(m_rows / n);
    CMatrix r(n, n);
    double* d = r.m_data;
    forEachElement(size_t(n) * size_t(n), [&](size_t i) {
        const int c = int(i % size_t(n)), row = int(i / size_t(n));
        d[i] = GetAt(int(c * columnStep), int(row * rowStep));
    });
    *this = r;
}

CMatrix CMatrix::Squared() const
{
    CMatrix r(*this);
    r.Squarize();
    return r;
}

CMatrix CMatrix::Diagonal() const
{
    if (m_columns != m_rows)
        throw CMatrixException("Can only extract diagonal from square matrix");
    // The diagonal comes back as a single row of n columns.
    CMatrix r(m_columns, 1);
    double* d = r.m_data;
    forEachElement(size_t(m_columns), [&](size_t i) { d[i] = GetAt(int(i), int(i)); });
    return r;
}

double CMatrix::ColumnMax(int column) const
{
    // A row is required because the search starts from row 0. If that value is NaN it stays the
    // result; later NaNs are passed over. ColumnMin behaves the same way.
    requireIndex(column >= 0 && column < m_columns && m_rows > 0);
    double v = GetAt(column, 0);
    for (int r = 1; r < m_rows; ++r)
        if (GetAt(column, r) > v)
            v = GetAt(column, r);
    return v;
}

double CMatrix::ColumnMin(int column) const
{
    requireIndex(column >= 0 && column < m_columns && m_rows > 0);
    double v = GetAt(column, 0);
    for (int r = 1; r < m_rows; ++r)
        if (GetAt(column, r) < v)
            v = GetAt(column, r);
    return v;
}

double CMatrix::ColumnSum(int column) const
{
    // No row is required here: the sum over none is 0.
    requireIndex(column >= 0 && column < m_columns);
    double s = 0;
    for (int r = 0; r < m_rows; ++r)
        s += GetAt(column, r);
    return s;
}

double CMatrix::ColumnSquareSum(int column) const
{
    requireIndex(column >= 0 && column < m_columns);
    double s = 0;
    for (int r = 0; r < m_rows; ++r)
        s += GetAt(column, r) * GetAt(column, r);
    return s;
}

double CMatrix::RowSquareSum(int row) const
{
    requireIndex(row >= 0 && row < m_rows);
    double s = 0;
    for (int c = 0; c < m_columns; ++c)
        s += GetAt(c, row) * GetAt(c, row);
    return s;
}

void CMatrix::MinMax(double& minimum, double& maximum) const
{
    const size_t n = count();
    // An empty matrix reports 0 for both. A NaN in the first element stays in both results, since
    // comparisons with it are false; NaNs further on are ignored.
    minimum = maximum = n ? m_data[0] : 0.0;
    for (size_t i = 1; i < n; ++i) {
        minimum = std::min(minimum, m_data[i]);
        maximum = std::max(maximum, m_data[i]);
    }
}

// Applies the same row operations to this matrix and to an identity; when this one has become the
// identity, the other holds the inverse. For rows (0, 2) and (4, 0), the rows are swapped, then
// divided by 4 and by 2, which gives (0, 0.25) and (0.5, 0). When it returns false, the elements
// are already partly reduced, so a caller that still needs them must keep a copy.
bool CMatrix::Invert()
{
    if (m_columns != m_rows)
        throw CMatrixException("Matrix must be square.");
    const int n = m_columns;
    CMatrix inverse(n, true);
    double* a = writable();
    double* id = inverse.m_data;
    const size_t cols = size_t(n);
    for (int i = 0; i < n; ++i) {
        // Chooses the largest absolute value in column i from row i down, which limits rounding
        // errors and avoids a zero pivot where another row can serve.
        int p = i;
        for (int j = i + 1; j < n; ++j)
            if (std::fabs(a[index(i, j)]) > std::fabs(a[index(i, p)]))
                p = j;
        const double v = a[index(i, p)];
        // Only an exact zero is refused; a nearly singular matrix passes and may give very large
        // elements.
        if (v == 0)
            return false;
        if (p != i) {
            std::swap_ranges(a + i * cols, a + (i + 1) * cols, a + p * cols);
            std::swap_ranges(id + i * cols, id + (i + 1) * cols, id + p * cols);
        }
        // Divides by the saved v, because the pivot element itself turns into 1 during this loop.
        for (size_t l = 0; l < cols; ++l) {
            a[i * cols + l] /= v;
            id[i * cols + l] /= v;
        }
        // Clears column i above the pivot as well as below it, so no back substitution is needed
        // afterwards.
        for (int k = 0; k < n; ++k) {
            if (k == i)
                continue;
            // Taken out first: the loop sets this very element to zero at l == i while later
            // columns still need the factor.
            const double f = a[index(i, k)];
            for (size_t l = 0; l < cols; ++l) {
                a[k * cols + l] -= a[i * cols + l] * f;
                id[k * cols + l] -= id[i * cols + l] * f;
            }
        }
    }
    *this = inverse;
    return true;
}

CMatrix CMatrix::Inverse() const
{
    if (m_columns != m_rows)
        throw CMatrixException("Matrix must be square.");
    // The reduction runs on r, which detaches from the shared block in Invert(), so this matrix
    // survives a failure.
    CMatrix r(*this);
    if (!r.Invert())
        throw CMatrixException("Matrix is singular.");
    return r;
}

void CMatrix::Rescale(double a, double b)
{
    double lo, hi;
    // The range must be taken before any element is overwritten.
    MinMax(lo, hi);
    double* d = writable();
    // Written as a negation so that a NaN range, left by a NaN first element, comes here too.
    if (!(hi > lo)) {
        // A constant matrix has no range to map: every element takes the lower end.
        forEachElement(count(), [&](size_t i) { d[i] = a; });
        return;
    }
    // With lo = 2, hi = 6 and a target of 0 to 1, the value 3 becomes (3 - 2) * 1 / 4 + 0 = 0.25.
    forEachElement(count(), [&](size_t i) { d[i] = (d[i] - lo) * (b - a) / (hi - lo) + a; });
}

CMatrix CMatrix::Rescaled(double a, double b) const
{
    CMatrix r(*this);
    r.Rescale(a, b);
    return r;
}

std::unique_ptr<platform::Object> CMatrix::CreateObject()
{
    // Starts as the 1 x 1 zero matrix; loading through Serialize replaces its block and size.
    return std::make_unique<CMatrix>();
}

const platform::RuntimeClass* CMatrix::GetRuntimeClass() const
{
    return &runtimeClass;
}
