// CMatrix: the dense matrix of doubles with shared, reference-counted copy-on-write storage.
#pragma once

#include "framework/geometry/qd_string.h"
#include "platform/archive.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct QD_Variant;

// Size and shape errors carry the matrix's message texts.
class CMatrixException : public std::runtime_error {
public:
    explicit CMatrixException(const char* text) : std::runtime_error(text) {}
};

// Elements are addressed (column, row), stored row after row. The storage block holds the
// elements and, in one extra slot, the count of matrices sharing it (atomic, so that copies
// sharing a block may live on different threads). Element indices are the caller's duty.
class CMatrix : public platform::Object {
public:
    CMatrix();
    CMatrix(int columns, int rows);
    CMatrix(int n, bool identity);
    CMatrix(const CMatrix& other);
    // Imports a two-dimensional array of doubles.
    explicit CMatrix(const QD_Variant& variant);
    CMatrix& operator=(const CMatrix& other);
    ~CMatrix() override;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    void Serialize(platform::Archive& archive) override;
    static const platform::RuntimeClass runtimeClass;

    int GetNumColumns() const { return m_columns; }
    int GetNumRows() const { return m_rows; }
    double GetAt(int column, int row) const { return m_data[index(column, row)]; }
    double operator()(int column, int row) const { return GetAt(column, row); }
    const double* Data() const { return m_data; }
    // Takes a private copy first when the block is shared.
    bool SetAt(int column, int row, double value);

    // The number of matrices sharing this one's block.
    int GetRefCount() const;

    // Same block, or the same size and identical element bytes.
    bool operator==(const CMatrix& other) const;
    bool operator!=(const CMatrix& other) const { return !(*this == other); }

    CMatrix operator*(double s) const;
    CMatrix operator*(const CMatrix& b) const;
    CMatrix& operator*=(const CMatrix& b);
    CMatrix& operator*=(double s);
    CMatrix operator+(const CMatrix& b) const;
    CMatrix operator-(const CMatrix& b) const;
    CMatrix& operator+=(const CMatrix& b);
    CMatrix& operator-=(const CMatrix& b);
    // A^T A.
    CMatrix TransposeProduct() const;
    // Row r multiplied by v(0, r).
    CMatrix ScaleRows(const CMatrix& v) const;

    CMatrix Transpose() const;
    void TransposeInPlace();
    void AddColumn(const double* values);
    void AddRow(const double* values);
    void ConcatenateColumns(const CMatrix& b);
    CMatrix ConcatenatedColumns(const CMatrix& b) const;
    void ConcatenateRows(const CMatrix& b);
    CMatrix ConcatenatedRows(const CMatrix& b) const;
    // A row outside the matrix changes nothing.
    void RemoveRow(int row);
    CMatrix SubMatrix(int column, int row, int columns, int rows) const;
    void SetSubMatrix(int column, int row, const CMatrix& b);
    void SwapRows(int r1, int r2);
    // Stable ascending sort of rows first..last on one column.
    void SortRows(int first, int last, int column);
    CMatrix SortedByColumn(int column) const;
    // Resamples onto the largest square; a matrix without columns or rows becomes 0 x 0.
    void Squarize();
    CMatrix Squared() const;

    CMatrix Diagonal() const;
    double ColumnMax(int column) const;
    double ColumnMin(int column) const;
    double ColumnSum(int column) const;
    double ColumnSquareSum(int column) const;
    double RowSquareSum(int row) const;
    void MinMax(double& minimum, double& maximum) const;

    // Gauss-Jordan in place; false on an exact zero pivot.
    bool Invert();
    // Throws for a singular matrix rather than returning a half-reduced one.
    CMatrix Inverse() const;
    // Maps [min, max] onto [a, b]; a constant matrix becomes a everywhere.
    void Rescale(double a, double b);
    CMatrix Rescaled(double a, double b) const;

    void Dump() const;
    CQD_String RowToString(int row) const;
    // Comma-separated text, 8-bit; the 1 x 1 zero matrix when the file cannot be read.
    static CMatrix ReadCsv(const std::string& path);
    // The same reading from the file's bytes.
    static CMatrix ReadCsvText(std::string_view bytes);
    // One line per row, CR LF, 8-bit text that ReadCsv reads back.
    void WriteCsv(const std::string& path) const;
    void ToSafeArray(QD_Variant& variant) const;

private:
    // Storage: a zero block of columns x rows elements and the count slot (count 0). The
    // counting stays private: a matrix always holds exactly one reference on one block.
    static double* AllocData(int columns, int rows);
    void AddRef();
    void Release();
    size_t index(int column, int row) const { return size_t(column) + size_t(row) * size_t(m_columns); }
    size_t count() const { return size_t(m_columns) * size_t(m_rows); }
    // The block made private to this matrix, for writing in place.
    double* writable();
    void take(double* block, int columns, int rows);

    int m_columns = 0;
    int m_rows = 0;
    double* m_data = nullptr;
};
