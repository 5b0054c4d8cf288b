// CQD_ObList: the owning list of persistent objects, with its archive form.
#pragma once

#include "platform/archive.h"

#include <list>
#include <memory>

class CQD_ObList : public platform::Object {
public:
    using Items = std::list<std::unique_ptr<platform::Object>>;
    using Position = Items::iterator;

    CQD_ObList() = default;
    CQD_ObList(const CQD_ObList&) = delete;
    CQD_ObList& operator=(const CQD_ObList&) = delete;
    ~CQD_ObList() override = default;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    // The list's form: the count, then each element in the object form. Loading appends.
    void Serialize(platform::Archive& archive) override;
    static const platform::RuntimeClass runtimeClass;

    size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    Position GetHeadPosition() { return m_items.begin(); }
    Position End() { return m_items.end(); }

    // Appends at the tail and returns the element.
    platform::Object* Add(std::unique_ptr<platform::Object> element);
    // From the head, the first element for which the callback returns non-zero; stops at a null element.
    platform::Object* FindIf(int (*callback)(platform::Object*, void*), void* userData) const;
    void ForEach(void (*callback)(platform::Object*, void*), void* userData) const;
    // Removes the node; the element is deleted with deleteIt, else handed back.
    std::unique_ptr<platform::Object> RemoveAt(Position position, bool deleteIt);
    void RemoveAndDelete(const platform::Object* element);
    // True when a non-null element was removed and deleted. An empty list is an
    // invalid-argument error for the head, and false for the tail.
    bool RemoveHeadAndDelete();
    bool RemoveTailAndDelete();
    void DeleteAll() { m_items.clear(); }

    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }

private:
    Items m_items;
};
