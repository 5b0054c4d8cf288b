// Row access to the identification's CMatrix tables and a row-by-row builder that makes one matrix at the end.
#pragma once

#include "framework/geometry/cmatrix.h"

#include <cstddef>
#include <vector>

namespace ident {

// Row r of a table (its elements are stored row after row).
inline const double* Row(const CMatrix& m, int r)
{
    return m.Data() + size_t(r) * size_t(m.GetNumColumns());
}

// Rows gathered in plain storage, turned into a CMatrix once (appending to a CMatrix copies it each time).
class TableBuilder {
public:
    explicit TableBuilder(int columns, size_t reserveRows = 0) : m_columns(columns)
    {
        m_values.reserve(reserveRows * size_t(columns));
    }
    void Add(const double* row) { m_values.insert(m_values.end(), row, row + m_columns); }
    // Appends a row and returns it for editing.
    double* AddFrom(const double* row)
    {
        Add(row);
        return &m_values[m_values.size() - size_t(m_columns)];
    }
    void Append(const TableBuilder& other) { m_values.insert(m_values.end(), other.m_values.begin(), other.m_values.end()); }
    int Rows() const { return int(m_values.size() / size_t(m_columns)); }
    CMatrix ToMatrix() const
    {
        CMatrix m(m_columns, Rows());
        if (!m_values.empty()) {
            for (int r = 0; r < Rows(); ++r)
                for (int c = 0; c < m_columns; ++c)
                    m.SetAt(c, r, m_values[size_t(r) * size_t(m_columns) + size_t(c)]);
        }
        return m;
    }

private:
    int m_columns;
    std::vector<double> m_values;
};

} // namespace ident
