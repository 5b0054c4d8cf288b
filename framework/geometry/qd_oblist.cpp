// CQD_ObList ownership rules and archive form.
#include "framework/geometry/qd_oblist.h"

#include <stdexcept>

// Keeps persistent objects in a linked list that owns them through unique pointers, so dropping a
// node destroys its object unless RemoveAt hands it back. The raw pointers returned by Add and
// FindIf stay owned by the list and die with their node. Null elements can be stored, and they end
// a FindIf or ForEach walk early.
std::unique_ptr<platform::Object> CQD_ObList::CreateObject()
{
    return std::make_unique<CQD_ObList>();
}

const platform::RuntimeClass* CQD_ObList::GetRuntimeClass() const
{
    return &runtimeClass;
}

void CQD_ObList::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteCount(m_items.size());
        for (const auto& element : m_items)
            archive.WriteObject(element.get());
        return;
    }
    // Elements already held are kept and the loaded ones go behind them in stored order.
    const uint32_t count = archive.ReadCount();
    for (uint32_t i = 0; i < count; ++i)
        m_items.push_back(archive.ReadObject(nullptr));
}

platform::Object* CQD_ObList::Add(std::unique_ptr<platform::Object> element)
{
    m_items.push_back(std::move(element));
    return m_items.back().get();
}

platform::Object* CQD_ObList::FindIf(int (*callback)(platform::Object*, void*), void* userData) const
{
    for (const auto& element : m_items) {
        if (!element)
            return nullptr;
        if (callback(element.get(), userData))
            return element.get();
    }
    return nullptr;
}

void CQD_ObList::ForEach(void (*callback)(platform::Object*, void*), void* userData) const
{
    // The callback must not remove the element it is given, because the loop still steps on from
    // that node.
    for (const auto& element : m_items) {
        if (!element)
            return;
        callback(element.get(), userData);
    }
}

std::unique_ptr<platform::Object> CQD_ObList::RemoveAt(Position position, bool deleteIt)
{
    // Taking the pointer out first keeps erase from destroying the object; position must not be
    // End().
    std::unique_ptr<platform::Object> element = std::move(*position);
    m_items.erase(position);
    if (deleteIt)
        element.reset();
    return element;
}

void CQD_ObList::RemoveAndDelete(const platform::Object* element)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        if (it->get() == element) {
            // Erasing invalidates the iterator, so the walk has to end here.
            m_items.erase(it);
            return;
        }
}

bool CQD_ObList::RemoveHeadAndDelete()
{
    if (m_items.empty())
        throw std::invalid_argument("RemoveHead on an empty list");
    const bool deleted = m_items.front() != nullptr;
    m_items.pop_front();
    return deleted;
}

bool CQD_ObList::RemoveTailAndDelete()
{
    if (m_items.empty())
        return false;
    const bool deleted = m_items.back() != nullptr;
    m_items.pop_back();
    return deleted;
}
