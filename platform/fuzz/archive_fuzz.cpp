// Fuzz target: the archive reader's objects, strings and counts must fail cleanly on any input.
#include "platform/archive.h"

#include <cstdint>

using namespace platform;

namespace {

// A persistent class whose data is a count of strings and a nested object, like the lists.
class Node : public Object {
public:
    static std::unique_ptr<Object> Create() { return std::make_unique<Node>(); }
    const RuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    void Serialize(Archive& ar) override
    {
        // The count comes from the input. The strings are appended one by one with nothing
        // reserved, so a huge count costs no memory before strings are really read.
        const uint32_t count = ar.ReadCount();
        for (uint32_t i = 0; i < count; ++i)
            texts.push_back(ar.ReadString());
        // The child may be a Node again, so input can nest Serialize calls through ReadObject.
        child = ar.ReadObject(nullptr);
    }
    static const RuntimeClass runtimeClass;
    std::vector<std::u16string> texts;
    std::unique_ptr<Object> child;
};
const RuntimeClass Node::runtimeClass("FuzzNode", 1, true, &Node::Create, &Object::runtimeClass);

class Leaf : public Object {
public:
    static std::unique_ptr<Object> Create() { return std::make_unique<Leaf>(); }
    const RuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    void Serialize(Archive& ar) override { value = ar.ReadDouble(); }
    static const RuntimeClass runtimeClass;
    double value = 0;
};
const RuntimeClass Leaf::runtimeClass("FuzzLeaf", 2, false, &Leaf::Create, &Object::runtimeClass);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryStream stream(data, size);
    Archive ar(Archive::Mode::Load, stream);
    // Only ArchiveException counts as a clean refusal; another exception type would leave the
    // function and stop the fuzzer.
    try {
        // The loop has no exit of its own and relies on a read throwing once the input is used up.
        for (;;) {
            // The remainder gives every byte a case: 6 % 4 is 2, a string.
            switch (ar.ReadU8() % 4) {
            case 0: ar.ReadObject(nullptr); break;
            case 1: ar.ReadObjectOf<Leaf>(); break;
            case 2: ar.ReadString(); break;
            default: ar.ReadCount(); break;
            }
        }
    } catch (const ArchiveException&) {
    }
    return 0;
}
