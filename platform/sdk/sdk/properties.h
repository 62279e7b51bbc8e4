// The host's property sheet: the tables of entries an object inserts, and
// the value objects that carry an entry's value between the sheet and the
// object.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>

#include "sdk/calling.h"

// ---- Property tables ------------------------------------------------------------
// Six 32-bit fields per entry; a table ends with an entry whose identifier
// is 0. The strings stay the object's and live as long as the library.
#pragma pack(push, 4)
struct PropertyEntry {
    uint32_t identifier;
    const char* name;         // the entry's label
    const char* info;         // its help line
    uint32_t type;            // kProperty...
    uint32_t options;         // kPropertyOptionCheckBox on every check box
    const char* createParam;  // a button's text; else null
};
#pragma pack(pop)
static_assert(sizeof(PropertyEntry) == 24);

constexpr uint32_t kPropertyButton = 4;
constexpr uint32_t kPropertyCheckBox = 10;
constexpr uint32_t kPropertyHeading = 14;
constexpr uint32_t kPropertyImageList = 23;
constexpr uint32_t kPropertyOptionCheckBox = 1;

// ---- Property values --------------------------------------------------------------
// The sheet and the object hand values to each other as CPropValue objects
// and call them through their five virtual slots only, so the slots are
// declared as the host's compiler lays them out: one slot for the destructor,
// which takes the deleting flag (bit 0: free the object), then the four
// operations. Whoever made a value releases it through its own slots, so no
// module frees another's memory.
class CPropValue {
public:
    // Slot 1: the destructor. Bit 0 of `flags` frees the object as well.
    virtual void Destroy(uint32_t flags) {
        if (flags & 1) ::operator delete(this);
    }
    // Slot 2: releases what the value holds, then the value itself.
    virtual void Delete() = 0;
    // Slot 3: a new value of the same class and content; null without memory.
    virtual CPropValue* CreateCopy() = 0;
    // Slot 4: non-zero when `other` holds the same value.
    virtual int32_t IsEqual(CPropValue* other) = 0;
    // Slot 5: the four letters of the value's class, the first in the most
    // significant byte.
    virtual uint32_t GetClassID() = 0;

protected:
    CPropValue() = default;
    ~CPropValue() = default;  // only through Destroy and Delete
};

constexpr uint32_t kPropDataClass = 0x44415441;  // 'DATA'

// A block of bytes: `data` from the standard allocator (malloc), `size`
// bytes long, or null with size 0.
class CPropDataValue final : public CPropValue {
public:
    uint32_t size = 0;
    uint8_t* data = nullptr;

    // A value taking over `block` (malloc'ed, `bytes` long; null for none).
    CPropDataValue(uint32_t bytes, uint8_t* block) : size(block ? bytes : 0), data(block) {}

    // Frees the object; the block stays where it is.
    void Destroy(uint32_t flags) override {
        if (flags & 1) delete this;
    }
    void Delete() override {
        free(data);
        data = nullptr;
        size = 0;
        delete this;
    }
    CPropValue* CreateCopy() override {
        uint8_t* copy = size ? static_cast<uint8_t*>(malloc(size)) : nullptr;
        if (copy) memcpy(copy, data, size);
        CPropDataValue* value = new (std::nothrow) CPropDataValue(copy ? size : 0, copy);
        if (!value) free(copy);
        return value;
    }
    int32_t IsEqual(CPropValue* other) override {
        if (!other || other->GetClassID() != kPropDataClass) return 0;
        auto that = static_cast<CPropDataValue*>(other);
        if (that->size != size) return 0;
        if (size == 0) return 1;
        return data && that->data && memcmp(data, that->data, size) == 0;
    }
    uint32_t GetClassID() override { return kPropDataClass; }

private:
    ~CPropDataValue() = default;
};
static_assert(sizeof(CPropDataValue) == 12, "a vtable pointer, the size, the data");
