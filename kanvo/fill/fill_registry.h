// The registry of named fill data: each name owns one fill object.
#pragma once

#include <map>
#include <string>

class CFillData;

struct FillEntry {
    CFillData* fill = nullptr;  // owned
};

struct FillRegistry {
    std::map<std::string, FillEntry*> entries;  // key order: byte order of the names
};

// Destroys every fill object and entry in key order, then the registry.
void FreeFillRegistry(FillRegistry* registry);
